/*
 * Takes the block from mmap where huge pages can be requested, otherwise from calloc; _mapping
 * records which, so the destructor releases it the matching way.
 */
#include "platform/graphics/sdl/FrameMemory.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Platform
{

FrameMemory::FrameMemory(std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Mapped with room to start on a huge-page boundary; anonymous pages come zeroed.
    constexpr std::size_t kHuge = std::size_t{2} << 20;
    // Whole huge pages plus one spare for the alignment below: 3 MiB becomes 4 + 2 = 6 MiB.
    const std::size_t length = (bytes + kHuge - 1) / kHuge * kHuge + kHuge;
    void* mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping != MAP_FAILED)
    {
        auto start = (reinterpret_cast<std::uintptr_t>(mapping) + kHuge - 1) / kHuge * kHuge;
        _data = reinterpret_cast<void*>(start);
        // Only advice: if it is declined, the mapping still works with ordinary pages.
        madvise(_data, length - (start - reinterpret_cast<std::uintptr_t>(mapping)), MADV_HUGEPAGE);
        _mapping = mapping;
        _mapped = length;
        return;
    }
#endif
    _data = std::calloc(bytes, 1);
}

FrameMemory::~FrameMemory()
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (_mapping != nullptr)
    {
        // Needs the address mmap returned; _data may lie further in.
        munmap(_mapping, _mapped);
        return;
    }
#endif
    std::free(_data);
}

} // namespace Platform
