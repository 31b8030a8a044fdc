#include "platform/core/Affine3.h"

#include <cmath>
#include <numbers>

namespace Platform
{

namespace
{

constexpr float DegToRad = std::numbers::pi_v<float> / 180.0f;

void Multiply(const float a[3][3], const float b[3][3], float out[3][3])
{
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            out[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
        }
    }
}

} // namespace

Affine3 Affine3::FromTRS(Vec3 position, Vec3 eulerDegrees, Vec3 scale)
{
    const float cx = std::cos(eulerDegrees.x * DegToRad), sx = std::sin(eulerDegrees.x * DegToRad);
    const float cy = std::cos(eulerDegrees.y * DegToRad), sy = std::sin(eulerDegrees.y * DegToRad);
    const float cz = std::cos(eulerDegrees.z * DegToRad), sz = std::sin(eulerDegrees.z * DegToRad);

    // R = Ry * Rx * Rz: the z rotation is applied first, as 2D code expects of a single angle.
    const float rx[3][3] = {{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}};
    const float ry[3][3] = {{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}};
    const float rz[3][3] = {{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}};
    float yx[3][3];
    Multiply(ry, rx, yx);

    Affine3 a;
    Multiply(yx, rz, a.m);
    for (int r = 0; r < 3; ++r)
    {
        a.m[r][0] *= scale.x;
        a.m[r][1] *= scale.y;
        a.m[r][2] *= scale.z;
    }
    a.t = position;
    return a;
}

Vec3 Affine3::TransformPoint(Vec3 p) const
{
    return TransformVector(p) + t;
}

Vec3 Affine3::TransformVector(Vec3 v) const
{
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

bool Affine3::Inverse(Affine3& out) const
{
    const float c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const float c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const float c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const float det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    if (std::fabs(det) < 1e-12f)
    {
        return false;
    }
    const float inv = 1.0f / det;
    Affine3 r;
    r.m[0][0] = c00 * inv;
    r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
    r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    r.m[1][0] = c01 * inv;
    r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
    r.m[2][0] = c02 * inv;
    r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
    r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
    r.t = Vec3{} - r.TransformVector(t);
    out = r;
    return true;
}

float Affine3::AngleZ() const
{
    return std::atan2(m[1][0], m[0][0]) / DegToRad;
}

Affine3 operator*(const Affine3& a, const Affine3& b)
{
    Affine3 r;
    Multiply(a.m, b.m, r.m);
    r.t = a.TransformVector(b.t) + a.t;
    return r;
}

} // namespace Platform
