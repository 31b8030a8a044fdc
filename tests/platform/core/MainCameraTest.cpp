#include "platform/core/MainCamera.h"

#include "platform/core/Camera.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/core/Tween.h"

#include <gtest/gtest.h>

using namespace Platform;

TEST(MainCameraTest, CameraFollowsItsObjectAfterTheTweens)
{
    HeadlessDriver driver;
    SceneObject* rig = driver.GetScene().CreateObject("Main Camera");
    rig->SetPosition({0, 0, -10});
    rig->AddComponent<MainCamera>();

    // A shake: a value tween that moves the camera object on every update, and puts it back at the end.
    Tween::Value(rig, 0, 1, 0.1f, [rig](float) {
        rig->SetPosition({0.2f, -0.1f, -10});
    }).OnComplete([rig] {
        rig->SetPosition({0, 0, -10});
    });
    const Camera& camera = driver.GetEngine().GetService<Camera>();
    driver.StepFrame();
    EXPECT_EQ(camera.position, (Vec3{0.2f, -0.1f, -10}));
    EXPECT_NEAR(camera.WorldToScreen(Vec2{0.2f, -0.1f}).x, 1200.0f, 1e-3f);
    driver.AdvanceSeconds(0.2f);
    EXPECT_EQ(camera.position, (Vec3{0, 0, -10}));
}
