#include "platform/core/Camera.h"

#include "platform/core/Screen.h"

#include <gtest/gtest.h>

using namespace Platform;

TEST(CameraTest, ConvertsBetweenPixelsAndWorldUnitsBothWays)
{
    Screen::SetSize(2400, 1080);
    const Camera& cam = Camera::Main();

    // Half-height 5: 1080 px cover 10 world units; the screen centre is the world origin.
    Vec3 centre = cam.ScreenToWorld({1200, 540, 0});
    EXPECT_FLOAT_EQ(centre.x, 0.0f);
    EXPECT_FLOAT_EQ(centre.y, 0.0f);
    EXPECT_FLOAT_EQ(centre.z, -10.0f);

    Vec3 corner = cam.ScreenToWorld({0, 0, 0});
    EXPECT_NEAR(corner.x, -1200.0f / 108.0f, 1e-5);
    EXPECT_FLOAT_EQ(corner.y, -5.0f);

    Vec3 back = cam.WorldToScreen({1, 1, 0});
    EXPECT_FLOAT_EQ(back.x, 1200.0f + 108.0f);
    EXPECT_FLOAT_EQ(back.y, 540.0f + 108.0f);
    EXPECT_FLOAT_EQ(back.z, 10.0f);
}
