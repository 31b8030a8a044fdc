#pragma once

#include "platform/core/Vec2.h"

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace Platform
{

// A 3D vector of 32-bit floats: world positions, Euler angles in degrees, scales. It is a
// glm::vec3, so GLM's functions take it as it is; it starts at zero, and its own arithmetic keeps
// the type (GLM's operators give back a glm::vec3, which converts back implicitly).
struct Vec3 : glm::vec3
{
    constexpr Vec3() : glm::vec3(0.0f) {}
    constexpr Vec3(float xValue, float yValue, float zValue = 0.0f) : glm::vec3(xValue, yValue, zValue) {}
    constexpr Vec3(const glm::vec3& v) : glm::vec3(v) {}

    constexpr Vec2 XY() const { return {x, y}; }

    float Length() const { return glm::length(static_cast<const glm::vec3&>(*this)); }
    float SquaredLength() const { return glm::dot(static_cast<const glm::vec3&>(*this), *this); }
    // The vector scaled to length 1; the zero vector stays zero.
    Vec3 Normalized() const
    {
        const float squared = SquaredLength();
        return squared > 0.0f ? Vec3(*this * glm::inversesqrt(squared)) : Vec3{};
    }

    static float Dot(Vec3 u, Vec3 v)
    {
        return glm::dot(static_cast<glm::vec3>(u), static_cast<glm::vec3>(v));
    }
    static float Distance(Vec3 u, Vec3 v) { return (v - u).Length(); }
    // u at amount 0 and v at amount 1, exactly; amounts outside 0..1 extrapolate.
    static Vec3 Lerp(Vec3 u, Vec3 v, float amount) { return u * (1.0f - amount) + v * amount; }

    constexpr Vec3& operator+=(Vec3 v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    constexpr Vec3& operator-=(Vec3 v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    constexpr Vec3& operator*=(float factor)
    {
        x *= factor;
        y *= factor;
        z *= factor;
        return *this;
    }

    friend constexpr Vec3 operator-(Vec3 v) { return {-v.x, -v.y, -v.z}; }
    friend constexpr Vec3 operator+(Vec3 u, Vec3 v) { return {u.x + v.x, u.y + v.y, u.z + v.z}; }
    friend constexpr Vec3 operator-(Vec3 u, Vec3 v) { return {u.x - v.x, u.y - v.y, u.z - v.z}; }
    friend constexpr Vec3 operator*(Vec3 v, float factor)
    {
        return {v.x * factor, v.y * factor, v.z * factor};
    }
    friend constexpr Vec3 operator*(float factor, Vec3 v)
    {
        return {v.x * factor, v.y * factor, v.z * factor};
    }
    friend constexpr Vec3 operator/(Vec3 v, float factor)
    {
        return {v.x / factor, v.y / factor, v.z / factor};
    }
    friend constexpr bool operator==(Vec3 u, Vec3 v) { return u.x == v.x && u.y == v.y && u.z == v.z; }
};

} // namespace Platform
