/*
 * Checks the camera's conversions between screen pixels and world units against hand-worked
 * numbers. Each test builds its own engine and uses the screen and camera that engine provides.
 * The first keeps the camera where it starts, the second moves it and then shrinks the screen.
 */
#include "platform/core/Camera.h"

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"

#include <gtest/gtest.h>

using namespace Platform;

TEST(CameraTest, ConvertsBetweenPixelsAndWorldUnitsBothWays)
{
    Engine engine;
    engine.GetService<Screen>().SetSize(2400, 1080);
    const Camera& cam = engine.GetService<Camera>();

    // Half-height 5: 1080 px cover 10 world units; the screen centre is the world origin.
    EXPECT_FLOAT_EQ(cam.PixelsPerUnit(), 108.0f);
    Vec3 centre = cam.ScreenToWorld(Vec3{1200, 540, 0});
    EXPECT_FLOAT_EQ(centre.x, 0.0f);
    EXPECT_FLOAT_EQ(centre.y, 0.0f);
    // Depth 0 is the camera's own plane, z = -10; a point on z = 0 is 10 in front of it.
    EXPECT_FLOAT_EQ(centre.z, -10.0f);

    Vec3 corner = cam.ScreenToWorld(Vec3{0, 0, 0});
    EXPECT_NEAR(corner.x, -1200.0f / 108.0f, 1e-5);
    EXPECT_FLOAT_EQ(corner.y, -5.0f);

    Vec3 back = cam.WorldToScreen(Vec3{1, 1, 0});
    EXPECT_FLOAT_EQ(back.x, 1200.0f + 108.0f);
    EXPECT_FLOAT_EQ(back.y, 540.0f + 108.0f);
    EXPECT_FLOAT_EQ(back.z, 10.0f);
}

// The plane conversions give points on z = 0 wherever the camera stands, and follow the screen size.
TEST(CameraTest, PlaneConversionsFollowTheCameraAndTheScreen)
{
    Engine engine;
    Camera& cam = engine.GetService<Camera>();
    cam.position = {2, -1, -10};

    // 216 px right of centre at 108 px per unit is 2 units, which added to the camera's x of 2
    // gives 4.
    const Vec3 world = cam.ScreenToWorld(Vec2{1200 + 216, 540});
    EXPECT_EQ(world, (Vec3{4, -1, 0}));
    EXPECT_EQ(cam.WorldToScreen(Vec2{4, -1}), (Vec2{1200 + 216, 540}));

    engine.GetService<Screen>().SetSize(1200, 540);
    EXPECT_FLOAT_EQ(cam.PixelsPerUnit(), 54.0f);
    EXPECT_EQ(cam.WorldToScreen(Vec2{4, -1}), (Vec2{600 + 108, 270}));
}
