#pragma once

#include <cstdint>

namespace Platform
{

// Names a delayed call (Component::Invoke) so that it can be cancelled; a default handle names none.
struct InvokeHandle
{
    std::uint64_t id = 0;

    explicit operator bool() const { return id != 0; }
    friend bool operator==(InvokeHandle a, InvokeHandle b) = default;
};

} // namespace Platform
