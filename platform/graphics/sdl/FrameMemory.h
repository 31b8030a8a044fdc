#pragma once

#include <cstddef>

namespace Platform
{

// Zeroed memory for an offscreen frame. On Linux it is asked for in huge pages where the kernel
// offers them on request: a 2400 x 1080 frame then costs five page faults instead of some 2,500,
// which was most of the time it took to make a headless renderer.
class FrameMemory
{
public:
    explicit FrameMemory(std::size_t bytes);
    ~FrameMemory();
    FrameMemory(const FrameMemory&) = delete;
    FrameMemory& operator=(const FrameMemory&) = delete;

    // nullptr when no memory could be had.
    void* Data() const { return _data; }

private:
    void* _data = nullptr;
    void* _mapping = nullptr; // what to unmap, when mapped
    std::size_t _mapped = 0;  // bytes
};

} // namespace Platform
