/*
 * Carves pieces out of large blocks by moving a pointer forward. Keep copies characters into a
 * piece from Allocate, which takes the lock only once the store is sealed, and Take does the
 * carving. Pieces are not freed singly; they go with their blocks.
 */
#include "model/RecordStore.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace QEL
{

std::string_view RecordStore::Keep(std::string_view s)
{
    if (s.empty())
        return {};
    char* kept = static_cast<char*>(Allocate(s.size(), 1));
    std::memcpy(kept, s.data(), s.size());
    return {kept, s.size()};
}

void* RecordStore::Allocate(size_t bytes, size_t align)
{
    if (_sealed)
    {
        const std::lock_guard lock(_mutex);
        return Take(bytes, align);
    }
    return Take(bytes, align);
}

void* RecordStore::Take(size_t bytes, size_t align)
{
    if (bytes == 0)
        bytes = 1;
    // Bytes to skip to the next multiple of `align`: 3 when the address is 5 past a multiple of 8,
    // and 0, not 8, when already on one.
    const size_t pad = (align - reinterpret_cast<uintptr_t>(_next) % align) % align;
    if (_next == nullptr || pad + bytes > _left)
    {
        constexpr size_t Unit = sizeof(std::max_align_t);
        // A piece larger than a quarter block gets a block of its own, so that the current block's
        // rest is not wasted on it.
        if (bytes > BlockBytes / 4)
        {
            _blocks.emplace_back(new std::max_align_t[(bytes + Unit - 1) / Unit]);
            _capacity += bytes;
            return _blocks.back().get();
        }
        _blocks.emplace_back(new std::max_align_t[BlockBytes / Unit]);
        _next = reinterpret_cast<char*>(_blocks.back().get());
        _left = BlockBytes;
        _capacity += BlockBytes;
        // Ends after one more call: the fresh block is aligned and the piece is at most a quarter
        // of it.
        return Take(bytes, align);
    }
    void* at = _next + pad;
    _next += pad + bytes;
    _left -= pad + bytes;
    return at;
}

} // namespace QEL
