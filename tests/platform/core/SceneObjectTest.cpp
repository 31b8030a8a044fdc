/*
 * Checks how scene objects combine their local transform and active flag with those of their
 * parents. World positions are read back after moving, scaling, turning and reparenting, and
 * compared with values worked out by hand. The last two tests go through the camera and a canvas,
 * where local units are pixels, to tie world positions to screen points and to a changed screen
 * size.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Camera.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/graphics/Canvas.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace
{

// Compares one axis at a time, so a failure shows which coordinate is off. The tolerance absorbs
// float rounding from the rotations.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace

TEST(SceneObjectTest, ChildWorldPositionFollowsScaledRotatedParent)
{
    HeadlessDriver driver;
    SceneObject* parent = driver.GetScene().CreateObject("parent");
    SceneObject* child = driver.GetScene().CreateObject("child", parent);
    parent->SetLocalPosition({1, 2, 0});
    parent->SetLocalScale({2, 3, 1});
    child->SetLocalPosition({1, 1, 0});
    // Scale is applied first, then the parent's position: 1 + 2 * 1 = 3 and 2 + 3 * 1 = 5.
    ExpectNear(child->Position(), {3, 5, 0});

    parent->SetLocalEulerAngles({0, 0, 90}); // the scaled axes turn with it: local x now points up
    // The scaled offset (2, 3) turned by 90 degrees becomes (-3, 2) and is then added to the
    // parent's (1, 2), giving (-2, 4).
    ExpectNear(child->Position(), {1 - 3, 2 + 2, 0});
    EXPECT_NEAR(child->AngleZ(), 90.0f, 1e-4f);

    child->SetPosition({10, -4, 0}); // setting world goes back through the parent
    ExpectNear(child->Position(), {10, -4, 0});

    parent->SetLocalEulerAngles({0, 180, 0}); // a flip about the vertical axis mirrors x
    // The point scales to x = 2, the half turn makes it -2, and adding the parent's position gives
    // (-1, 2).
    ExpectNear(parent->TransformPoint({1, 0, 0}), {1 - 2, 2, 0});
}

TEST(SceneObjectTest, SetPositionUnderAFlattenedParentIsIgnored)
{
    HeadlessDriver driver;
    SceneObject* parent = driver.GetScene().CreateObject("tick");
    SceneObject* child = driver.GetScene().CreateObject("mark", parent);
    child->SetLocalPosition({1, 1, 0});
    // A scale of zero has no inverse, so no local position can be worked out from a world one. The
    // child keeps its old local position and does not end up with infinities or NaN.
    parent->SetLocalScale({1, 0, 0});
    child->SetPosition({5, 5, 0});
    ExpectNear(child->LocalPosition(), {1, 1, 0});
}

TEST(SceneObjectTest, ReparentingKeepsTheWorldPose)
{
    HeadlessDriver driver;
    Scene& scene = driver.GetScene();
    SceneObject* screen = scene.CreateObject("screen");
    screen->SetLocalPosition({-2, 1, 0});
    screen->SetLocalScale({0.5f, 0.5f, 1});
    screen->SetLocalEulerAngles({0, 0, 30});
    SceneObject* mask = scene.CreateObject("mask");
    mask->SetLocalPosition({3, 4, 0});
    mask->SetLocalEulerAngles({0, 0, 45});

    // By default SetParent recomputes the local values so that the object stays where it was in
    // the world. Under a parent scaled by 0.5 the local scale has to become 2 to keep the size.
    mask->SetParent(screen);
    ExpectNear(mask->Position(), {3, 4, 0});
    EXPECT_NEAR(mask->AngleZ(), 45.0f, 1e-3f);
    ExpectNear(mask->LocalScale(), {2, 2, 1});
    EXPECT_EQ(screen->Children().size(), 1u);
    // Only the screen is left as a root, because the mask moved from the root list to the
    // children.
    EXPECT_EQ(scene.Roots().size(), 1u);

    // With false the local values are kept and the world pose may change. Without a parent, local
    // and world are then the same.
    mask->SetParent(nullptr, false);
    ExpectNear(mask->LocalPosition(), mask->Position());
}

TEST(SceneObjectTest, ActiveOnlyWhenItAndAllParentsAre)
{
    HeadlessDriver driver;
    SceneObject* a = driver.GetScene().CreateObject("a");
    SceneObject* b = driver.GetScene().CreateObject("b", a);
    SceneObject* c = driver.GetScene().CreateObject("c", b);
    c->SetActive(false);
    a->SetActive(false);
    EXPECT_FALSE(b->ActiveInHierarchy());
    // Switching off a parent leaves the child's own flag alone, so the child comes back with its
    // parent.
    EXPECT_TRUE(b->ActiveSelf());
    a->SetActive(true);
    EXPECT_TRUE(b->ActiveInHierarchy());
    EXPECT_FALSE(c->ActiveInHierarchy()); // its own flag still holds it off

    SceneObject* d = driver.GetScene().CreateObject("d");
    d->SetActive(false);
    // Moving under an inactive parent switches the object off just as deactivating its present
    // parent would.
    b->SetParent(d);
    EXPECT_FALSE(b->ActiveInHierarchy());
}

TEST(SceneObjectTest, TransformVersionChangesWithAnyAncestor)
{
    HeadlessDriver driver;
    SceneObject* parent = driver.GetScene().CreateObject("parent");
    SceneObject* child = driver.GetScene().CreateObject("child", parent);
    SceneObject* other = driver.GetScene().CreateObject("other");

    // Only comparisons with an earlier value matter here: an unrelated object leaves it alone,
    // while moving a parent or changing to another one raises it. Code that caches world
    // transforms can use this to notice a change.
    const auto seen = child->TransformVersion();
    other->SetLocalPosition({1, 0, 0});
    EXPECT_EQ(child->TransformVersion(), seen);
    parent->SetLocalPosition({1, 0, 0});
    const auto afterParent = child->TransformVersion();
    EXPECT_GT(afterParent, seen);
    child->SetParent(other);
    EXPECT_GT(child->TransformVersion(), afterParent);
}

TEST(SceneObjectTest, WorldPointThroughTheScreenAndBack)
{
    HeadlessDriver driver(2400, 1080);
    const Camera& camera = driver.GetEngine().GetService<Camera>();
    for (Vec3 world : {Vec3{0, 0, 0}, Vec3{-7.5f, 3.25f, 0}, Vec3{11.1f, -5, 0}})
    {
        const Vec3 screen = camera.WorldToScreen(world);
        // The third value is the distance from the camera: it stands at z = -10 and the points lie
        // at z = 0, so it is 10.
        ExpectNear(camera.ScreenToWorld({screen.x, screen.y, 10.0f}), world);
    }
}

TEST(SceneObjectTest, UnderACanvasOneLocalUnitIsOnePixel)
{
    HeadlessDriver driver(2400, 1080);
    SceneObject* canvas = driver.GetScene().CreateObject("canvas");
    const Canvas& layer = canvas->AddComponent<Canvas>();
    SceneObject* card = driver.GetScene().CreateObject("card", canvas);

    // Dragging sets local positions from pointer pixels; the world position must land under the pointer.
    const Vec2 pointer{1800, 300};
    // ScreenToLocal turns pointer pixels into the canvas's local units, so the card needs no
    // conversion to world units here.
    card->SetLocalPosition(layer.ScreenToLocal(pointer));
    const Vec2 onScreen = driver.GetEngine().GetService<Camera>().WorldToScreen(card->Position().XY());
    EXPECT_NEAR(onScreen.x, pointer.x, 1e-2f);
    EXPECT_NEAR(onScreen.y, pointer.y, 1e-2f);
    EXPECT_EQ(layer.LocalToScreen(card->LocalPosition()), pointer);

    card->SetLocalPosition({108, 0, 0}); // 108 px is one world unit at 1080 px for 10 units
    ExpectNear(card->Position(), {1, 0, 0});

    // At half the height, 10 world units span 540 px, or 54 px per unit. The same local 108 px is
    // then 2 units.
    driver.GetEngine().GetService<Screen>().SetSize(1200, 540);
    driver.StepFrame(); // the canvas follows a new screen size
    ExpectNear(card->Position(), {2, 0, 0});
}
