#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <type_traits>

using namespace Platform;

// The arithmetic keeps the platform's types, and GLM takes them as they are.
static_assert(std::is_same_v<decltype(Vec2{} + Vec2{}), Vec2>);
static_assert(std::is_same_v<decltype(-Vec3{} * 2.0f), Vec3>);
static_assert(std::is_same_v<decltype(Vec3{} -= Vec3{}), Vec3&>);
static_assert(Vec3{1, 2, 3}.XY() == Vec2{1, 2});

TEST(VecTest, NormalisingKeepsTheDirectionAndLeavesZeroAtZero)
{
    EXPECT_EQ(Vec2{}.Normalized(), Vec2{});
    EXPECT_EQ(Vec3{}.Normalized(), Vec3{});
    EXPECT_EQ((Vec3{-0.0f, 0.0f, -0.0f}.Normalized()), Vec3{});

    const Vec2 n2 = Vec2{3, -4}.Normalized();
    EXPECT_FLOAT_EQ(n2.x, 0.6f);
    EXPECT_FLOAT_EQ(n2.y, -0.8f);
    const Vec3 n3 = Vec3{0, 0, 1e-15f}.Normalized();
    EXPECT_FLOAT_EQ(n3.Length(), 1.0f);
    EXPECT_FLOAT_EQ(n3.z, 1.0f);
}

TEST(VecTest, LerpLandsExactlyOnBothEnds)
{
    // These ends are where a + (b - a) * t misses b by a rounding step.
    const Vec3 from{10.0f, -3.7f, 0.1f};
    const Vec3 to{0.3f, 1e7f, 0.7f};
    EXPECT_EQ(Vec3::Lerp(from, to, 0.0f), from);
    EXPECT_EQ(Vec3::Lerp(from, to, 1.0f), to);
    EXPECT_EQ(Vec2::Lerp(from.XY(), to.XY(), 1.0f), to.XY());
    EXPECT_FLOAT_EQ(Vec2::Lerp({0, 2}, {4, 6}, 0.25f).x, 1.0f);
    EXPECT_FLOAT_EQ(Vec2::Lerp({0, 2}, {4, 6}, 1.5f).y, 8.0f); // past the end it goes on
}

TEST(VecTest, LengthsDotAndDistanceAgreeWithGlm)
{
    const Vec3 u{1, 2, 2};
    const Vec3 v{4, 6, 2};
    EXPECT_FLOAT_EQ(u.Length(), 3.0f);
    EXPECT_FLOAT_EQ(u.SquaredLength(), 9.0f);
    EXPECT_FLOAT_EQ(Vec3::Distance(u, v), 5.0f);
    EXPECT_FLOAT_EQ(Vec3::Dot(u, v), glm::dot(glm::vec3(u), glm::vec3(v)));
    EXPECT_FLOAT_EQ(Vec2::Distance({1, 1}, {4, 5}), 5.0f);

    Vec2 p{1, 2};
    p += {2, 2};
    p *= 2.0f;
    p -= {1, 0};
    EXPECT_EQ(p, (Vec2{5, 8}));
    const Vec2 fromGlm = glm::vec2(p) * 0.5f; // GLM's results convert back
    EXPECT_EQ(fromGlm, (Vec2{2.5f, 4}));
}
