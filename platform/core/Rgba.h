#pragma once

namespace Platform
{

// A colour of four 32-bit floats in 0..1.
struct Rgba
{
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    friend bool operator==(Rgba x, Rgba y) = default;
};

} // namespace Platform
