#pragma once

#include "model/RecordStore.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace QEL
{

// A list of a content record (a sentence's phrases, a phrase's options, a conversation's sentences),
// in 24 bytes: its elements in the record store of the read it came from, or on the heap when it was
// made in code. A copy is a list of its own on the heap, as a copy of a record's string owns its
// characters; a list moved whole, or moved into, takes its storage along and stays valid as long as
// that store.
//
// The reader marks a list it has filled as held whole by its store (DropWhole) when nothing in it owns
// anything outside the store: such a list goes without a visit to each element, as the store's blocks
// go at once (visiting every phrase had made freeing a large file's records cost most of reading it).
// Any access that could change an element (every non-const member) ends that, so that what code puts
// in a record is freed as usual.
template <typename T> class RecordList
{
public:
    using value_type = T;
    using size_type = size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using iterator = T*;
    using const_iterator = const T*;

    RecordList() = default;
    // Empty, its elements to come from `store` (none: the heap).
    explicit RecordList(RecordStore* store) : _store(reinterpret_cast<uintptr_t>(store)) {}
    RecordList(std::initializer_list<T> items) { Append(items.begin(), items.end()); }
    template <typename It, typename = typename std::iterator_traits<It>::iterator_category>
    RecordList(It first, It last)
    {
        Append(first, last);
    }
    // The elements of a list made in code, moved.
    RecordList(std::vector<T> items)
    {
        Append(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    }
    RecordList(const RecordList& other) { Append(other.begin(), other.end()); }
    RecordList(RecordList&& other) noexcept { Take(other); }
    RecordList& operator=(const RecordList& other)
    {
        if (this != &other)
        {
            RecordList copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    RecordList& operator=(RecordList&& other) noexcept
    {
        if (this != &other)
        {
            Release();
            Take(other);
        }
        return *this;
    }
    ~RecordList() { Release(); }

    // Marks the list as held whole by its store; only for a list whose elements are in a store and
    // own nothing outside it.
    void DropWhole()
    {
        if (Store() != nullptr)
            _store |= WholeBit;
    }
    bool DroppedWhole() const { return (_store & WholeBit) != 0; }
    // Where the elements are: a record store, or null for the heap.
    RecordStore* Store() const { return reinterpret_cast<RecordStore*>(_store & ~WholeBit); }

    // As a plain vector, copied.
    std::vector<T> ToVector() const { return std::vector<T>(begin(), end()); }

    size_type size() const { return _size; }
    bool empty() const { return _size == 0; }
    size_type capacity() const { return _capacity; }
    const T* begin() const { return _data; }
    const T* end() const { return _data + _size; }
    const T* cbegin() const { return begin(); }
    const T* cend() const { return end(); }
    const T& operator[](size_type i) const { return _data[i]; }
    const T& at(size_type i) const { return _data[Checked(i)]; }
    const T& front() const { return _data[0]; }
    const T& back() const { return _data[_size - 1]; }
    const T* data() const { return _data; }

    T* begin() { return Touched(); }
    T* end() { return Touched() + _size; }
    T& operator[](size_type i) { return Touched()[i]; }
    T& at(size_type i) { return Touched()[Checked(i)]; }
    T& front() { return Touched()[0]; }
    T& back() { return Touched()[_size - 1]; }
    T* data() { return Touched(); }

    // Moves the elements, and a moved record string owns its characters: a change too.
    void reserve(size_type n)
    {
        if (n > _capacity)
        {
            Touched();
            Regrow(n);
        }
    }
    void clear()
    {
        Touched();
        std::destroy_n(_data, _size);
        _size = 0;
    }
    void push_back(const T& item) { emplace_back(item); }
    void push_back(T&& item) { emplace_back(std::move(item)); }
    template <typename... Args> T& emplace_back(Args&&... args)
    {
        Touched();
        if (_size == _capacity)
        {
            // Made first: an argument may be an element of this list.
            T item(std::forward<Args>(args)...);
            Regrow(Grown(_size + 1));
            new (_data + _size) T(std::move(item));
        }
        else
            new (_data + _size) T(std::forward<Args>(args)...);
        return _data[_size++];
    }
    void resize(size_type n)
    {
        Touched();
        if (n < _size)
        {
            std::destroy(_data + n, _data + _size);
            _size = static_cast<uint32_t>(n);
            return;
        }
        reserve(n);
        while (_size < n)
            emplace_back();
    }
    void swap(RecordList& other) noexcept
    {
        std::swap(_data, other._data);
        std::swap(_size, other._size);
        std::swap(_capacity, other._capacity);
        std::swap(_store, other._store);
    }

    friend bool operator==(const RecordList& a, const RecordList& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    static constexpr uintptr_t WholeBit = 1;
    static_assert(alignof(RecordStore) > 1);

    T* Touched()
    {
        _store &= ~WholeBit;
        return _data;
    }
    size_type Checked(size_type i) const
    {
        if (i >= _size)
            throw std::out_of_range("a list of " + std::to_string(_size) + " has no element " +
                                    std::to_string(i));
        return i;
    }
    size_type Grown(size_type needed) const { return std::max<size_type>(needed, _capacity * 2); }

    template <typename It> void Append(It first, It last)
    {
        reserve(static_cast<size_type>(std::distance(first, last)));
        for (; first != last; ++first)
            emplace_back(*first);
    }

    // Into storage for `n` elements, the elements moved.
    void Regrow(size_type n)
    {
        if (n > UINT32_MAX)
            throw std::length_error("a record's list of " + std::to_string(n) + " elements is too long");
        RecordStore* store = Store();
        T* grown = static_cast<T*>(store != nullptr ? store->Allocate(n * sizeof(T), alignof(T))
                                                    : ::operator new(n * sizeof(T)));
        size_type moved = 0;
        try
        {
            for (; moved < _size; ++moved)
                new (grown + moved) T(std::move(_data[moved]));
        }
        catch (...)
        {
            std::destroy_n(grown, moved);
            if (store == nullptr)
                ::operator delete(grown);
            throw;
        }
        std::destroy_n(_data, _size);
        Free();
        _data = grown;
        _capacity = static_cast<uint32_t>(n);
    }
    // The storage, when it is the heap's; the store's goes with the store.
    void Free() noexcept
    {
        if (Store() == nullptr && _data != nullptr)
            ::operator delete(_data);
    }
    void Release() noexcept
    {
        if (!DroppedWhole())
        {
            std::destroy_n(_data, _size);
            Free();
        }
        _data = nullptr;
        _size = 0;
        _capacity = 0;
        _store = 0;
    }
    void Take(RecordList& other) noexcept
    {
        _data = other._data;
        _size = other._size;
        _capacity = other._capacity;
        _store = other._store;
        other._data = nullptr;
        other._size = 0;
        other._capacity = 0;
        other._store = 0;
    }

    T* _data = nullptr;
    uint32_t _size = 0;
    uint32_t _capacity = 0;
    uintptr_t _store = 0; // the RecordStore, and WholeBit
};

} // namespace QEL
