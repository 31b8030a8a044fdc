#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace QEL
{

// What one read of a content file gives its records, kept in a few large blocks: the characters of
// their strings and the storage of their lists. One allocation for many strings and lists, nothing to
// free one by one, and one release when the last conversation that holds the store goes. Filled by
// one thread while it reads; sealed after, when it may be shared, so that a list of a record that
// grows later takes its storage under a lock.
class RecordStore
{
public:
    // A copy of `s` that lives as long as the store.
    std::string_view Keep(std::string_view s);

    // `bytes` aligned to `align` (at most alignof(std::max_align_t)), living as long as the store.
    void* Allocate(size_t bytes, size_t align);

    // From now on the store may be used by several threads.
    void Seal() { _sealed = true; }

    // Bytes held in blocks, for figures.
    size_t Capacity() const { return _capacity; }

private:
    static constexpr size_t BlockBytes = 60u << 10; // below the size the allocator maps on its own

    void* Take(size_t bytes, size_t align);

    std::vector<std::unique_ptr<std::max_align_t[]>> _blocks;
    char* _next = nullptr;
    size_t _left = 0;
    size_t _capacity = 0;
    bool _sealed = false;
    std::mutex _mutex;
};

} // namespace QEL
