#pragma once

#include "platform/core/Vec3.h"

#include <glm/mat3x3.hpp>

namespace Platform
{

// An affine map of 3D points: a 3 x 3 linear part (rotation times scale) and a translation.
// Scene objects compose these from their local position, Euler angles and scale; the renderer
// and hit tests use the composed local-to-world map.
struct Affine3
{
    glm::mat3 linear{1.0f}; // GLM's order: linear[column][row]; column i is the image of local axis i
    Vec3 t;

    // Translation, then rotation by Euler angles in degrees (about z, then x, then y), then scale.
    static Affine3 FromTRS(Vec3 position, Vec3 eulerDegrees, Vec3 scale);

    // Where the local axis (0 x, 1 y, 2 z) of length 1 goes, as a vector.
    Vec3 Axis(int index) const { return linear[index]; }
    Vec3 TransformPoint(Vec3 p) const;
    Vec3 TransformVector(Vec3 v) const;
    // False, leaving out unchanged, when the linear part is singular (a zero scale).
    bool Inverse(Affine3& out) const;
    // The angle of the mapped x axis in the x/y plane, in degrees.
    float AngleZ() const;

    friend Affine3 operator*(const Affine3& a, const Affine3& b);
};

} // namespace Platform
