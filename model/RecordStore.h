#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string_view>
#include <type_traits>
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

// Gives a list of a record its storage from the record store of the read it came from, or from the
// heap when it has none (a list made in code). A copy of a list is a list of its own on the heap, as a
// copy of a record's string owns its characters; a list moved whole, or moved into, takes its storage
// along, and stays valid as long as that store.
template <typename T> class RecordAllocator
{
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;

    RecordAllocator() noexcept = default;
    explicit RecordAllocator(RecordStore* store) noexcept : _store(store) {}
    template <typename U> RecordAllocator(const RecordAllocator<U>& other) noexcept : _store(other.Store()) {}

    T* allocate(size_t n)
    {
        if (_store == nullptr)
            return std::allocator<T>().allocate(n);
        if (n > SIZE_MAX / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(_store->Allocate(n * sizeof(T), alignof(T)));
    }
    void deallocate(T* p, size_t n) noexcept
    {
        if (_store == nullptr)
            std::allocator<T>().deallocate(p, n);
    }
    RecordAllocator select_on_container_copy_construction() const { return RecordAllocator(); }

    RecordStore* Store() const { return _store; }

    friend bool operator==(const RecordAllocator& a, const RecordAllocator& b)
    {
        return a._store == b._store;
    }

private:
    RecordStore* _store = nullptr;
};

} // namespace QEL
