#pragma once

#include <cstdint>

namespace Platform
{

// Names a started routine so that its starter can stop it later. A default handle names none;
// a handle of a routine that has ended is harmless to stop.
struct RoutineHandle
{
    std::uint64_t id = 0;

    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle a, RoutineHandle b) = default;
};

} // namespace Platform
