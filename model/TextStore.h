#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace QEL
{

// The characters of the strings that one read of a content file gives its records, kept in a few
// large blocks: one allocation for many strings, and one release when the last conversation that
// holds the store goes. Not shared between threads while it is filled.
class TextStore
{
public:
    // A copy of `s` that lives as long as the store.
    std::string_view Keep(std::string_view s);

    // Bytes held in blocks, for figures.
    size_t Capacity() const { return _capacity; }

private:
    static constexpr size_t BlockBytes = 60u << 10; // below the size the allocator maps on its own

    std::vector<std::unique_ptr<char[]>> _blocks;
    char* _next = nullptr;
    size_t _left = 0;
    size_t _capacity = 0;
};

} // namespace QEL
