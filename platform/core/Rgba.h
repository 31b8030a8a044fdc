#pragma once

#include <glm/vec4.hpp>

namespace Platform
{

// A colour of four 32-bit floats in 0..1, white unless given. It is a glm::vec4 (r, g, b, a are
// its x, y, z, w), so GLM's functions take it as it is.
struct Rgba : glm::vec4
{
    constexpr Rgba() : glm::vec4(1.0f) {}
    constexpr Rgba(float red, float green, float blue, float alpha = 1.0f)
        : glm::vec4(red, green, blue, alpha)
    {
    }
    constexpr Rgba(const glm::vec4& v) : glm::vec4(v) {}

    // from at amount 0 and to at amount 1, exactly, alpha included.
    static constexpr Rgba Lerp(Rgba from, Rgba to, float amount)
    {
        const float rest = 1.0f - amount;
        return {from.x * rest + to.x * amount, from.y * rest + to.y * amount, from.z * rest + to.z * amount,
                from.w * rest + to.w * amount};
    }

    friend constexpr bool operator==(Rgba u, Rgba v)
    {
        return u.x == v.x && u.y == v.y && u.z == v.z && u.w == v.w;
    }
};

} // namespace Platform
