#pragma once

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace Platform
{

// A 2D vector of 32-bit floats: screen points, sizes in pixels, world x/y. It is a glm::vec2, so
// GLM's functions take it as it is; it starts at zero, and its own arithmetic keeps the type
// (GLM's operators give back a glm::vec2, which converts back implicitly).
struct Vec2 : glm::vec2
{
    constexpr Vec2() : glm::vec2(0.0f) {}
    constexpr Vec2(float xValue, float yValue) : glm::vec2(xValue, yValue) {}
    constexpr Vec2(const glm::vec2& v) : glm::vec2(v) {}

    float Length() const { return glm::length(static_cast<const glm::vec2&>(*this)); }
    float SquaredLength() const { return glm::dot(static_cast<const glm::vec2&>(*this), *this); }
    // The vector scaled to length 1; the zero vector stays zero.
    Vec2 Normalized() const
    {
        const float squared = SquaredLength();
        return squared > 0.0f ? Vec2(*this * glm::inversesqrt(squared)) : Vec2{};
    }

    static float Dot(Vec2 u, Vec2 v)
    {
        return glm::dot(static_cast<glm::vec2>(u), static_cast<glm::vec2>(v));
    }
    static float Distance(Vec2 u, Vec2 v) { return (v - u).Length(); }
    // u at amount 0 and v at amount 1, exactly; amounts outside 0..1 extrapolate.
    static Vec2 Lerp(Vec2 u, Vec2 v, float amount) { return u * (1.0f - amount) + v * amount; }

    constexpr Vec2& operator+=(Vec2 v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    constexpr Vec2& operator*=(float factor)
    {
        x *= factor;
        y *= factor;
        return *this;
    }

    friend constexpr Vec2 operator-(Vec2 v) { return {-v.x, -v.y}; }
    friend constexpr Vec2 operator+(Vec2 u, Vec2 v) { return {u.x + v.x, u.y + v.y}; }
    friend constexpr Vec2 operator-(Vec2 u, Vec2 v) { return {u.x - v.x, u.y - v.y}; }
    friend constexpr Vec2 operator*(Vec2 v, float factor) { return {v.x * factor, v.y * factor}; }
    friend constexpr Vec2 operator*(float factor, Vec2 v) { return {v.x * factor, v.y * factor}; }
    friend constexpr Vec2 operator/(Vec2 v, float factor) { return {v.x / factor, v.y / factor}; }
    friend constexpr bool operator==(Vec2 u, Vec2 v) { return u.x == v.x && u.y == v.y; }
};

} // namespace Platform
