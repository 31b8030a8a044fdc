/*
 * Builds, applies, chains and inverts affine maps. A point goes through the linear part and then
 * the translation; a vector skips the translation. The product and the inverse rely on that split
 * to work out their own translations.
 */
#include "platform/core/Affine3.h"

#include <cmath>
#include <glm/matrix.hpp>
#include <numbers>

namespace Platform
{

namespace
{

constexpr float DegToRad = std::numbers::pi_v<float> / 180.0f;

} // namespace

Affine3 Affine3::FromTRS(Vec3 position, Vec3 eulerDegrees, Vec3 scale)
{
    const float cx = std::cos(eulerDegrees.x * DegToRad), sx = std::sin(eulerDegrees.x * DegToRad);
    const float cy = std::cos(eulerDegrees.y * DegToRad), sy = std::sin(eulerDegrees.y * DegToRad);
    const float cz = std::cos(eulerDegrees.z * DegToRad), sz = std::sin(eulerDegrees.z * DegToRad);

    // R = Ry * Rx * Rz: the z rotation is applied first, as 2D code expects of a single angle.
    // GLM takes the columns one after the other.
    const glm::mat3 rx(1, 0, 0, 0, cx, sx, 0, -sx, cx);
    const glm::mat3 ry(cy, 0, -sy, 0, 1, 0, sy, 0, cy);
    const glm::mat3 rz(cz, sz, 0, -sz, cz, 0, 0, 0, 1);

    Affine3 a;
    a.linear = ry * rx * rz;
    // Scaling the columns of the finished rotation makes scale act first, along the local axes.
    a.linear[0] *= scale.x;
    a.linear[1] *= scale.y;
    a.linear[2] *= scale.z;
    a.t = position;
    return a;
}

Vec3 Affine3::TransformPoint(Vec3 p) const
{
    return TransformVector(p) + t;
}

Vec3 Affine3::TransformVector(Vec3 v) const
{
    return linear * static_cast<glm::vec3>(v);
}

bool Affine3::Inverse(Affine3& out) const
{
    if (std::fabs(glm::determinant(linear)) < 1e-12f)
    {
        return false;
    }
    Affine3 r;
    r.linear = glm::inverse(linear);
    // From y = L * x + t follows x = inv(L) * y - inv(L) * t; r.linear must already hold the
    // inverse here.
    r.t = -r.TransformVector(t);
    out = r;
    return true;
}

float Affine3::AngleZ() const
{
    // A quarter turn about z sends the x axis to (0, 1), and atan2(1, 0) gives 90 degrees.
    return std::atan2(linear[0][1], linear[0][0]) / DegToRad;
}

Affine3 operator*(const Affine3& a, const Affine3& b)
{
    Affine3 r;
    r.linear = a.linear * b.linear;
    // b acts first: a takes b's offset as a vector and then adds its own.
    r.t = a.TransformVector(b.t) + a.t;
    return r;
}

} // namespace Platform
