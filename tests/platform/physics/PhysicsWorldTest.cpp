#include "platform/physics/PhysicsWorld.h"

#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/core/Tween.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/BuoyancyEffector2D.h"
#include "platform/physics/FixedJoint2D.h"
#include "platform/physics/Rigidbody2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// Every public physics header is in: none of them may bring Box2D along.
#ifdef B2_MATH_H
#error "a public physics header includes Box2D"
#endif

using namespace Platform;

namespace
{

constexpr float Step = 0.02f;

void Ticks(HeadlessDriver& driver, int count)
{
    for (int i = 0; i < count; ++i)
    {
        driver.GetEngine().Frame(Step);
    }
}

// The world box of a collider's fixture: lower and upper corners, in world units.
void ExpectBox(const BoxCollider2D& collider, Vec2 lower, Vec2 upper)
{
    const std::vector<Vec2> corners = PhysicsWorld::FixtureCorners(collider);
    ASSERT_EQ(corners.size(), 4u);
    Vec2 low = corners[0], high = corners[0];
    for (const Vec2 v : corners)
    {
        low = {std::min(low.x, v.x), std::min(low.y, v.y)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y)};
    }
    EXPECT_NEAR(low.x, lower.x, 1e-4f);
    EXPECT_NEAR(low.y, lower.y, 1e-4f);
    EXPECT_NEAR(high.x, upper.x, 1e-4f);
    EXPECT_NEAR(high.y, upper.y, 1e-4f);
}

// A floor under a layer scaled like a canvas (100 local units = 1 world unit), and a free box.
struct FloorScene
{
    HeadlessDriver driver;
    Scene& scene = driver.GetScene();
    SceneObject* layer = scene.CreateObject("layer");
    SceneObject* floor = scene.CreateObject("floor", layer);
    BoxCollider2D& floorCollider = floor->AddComponent<BoxCollider2D>();
    SceneObject* box = scene.CreateObject("box");
    Rigidbody2D* body = nullptr;

    FloorScene()
    {
        layer->SetLocalScale({0.01f, 0.01f, 1.0f});
        floor->SetLocalPosition({0.0f, -200.0f, 0.0f}); // world (0, -2)
        floorCollider.SetSize({1000.0f, 100.0f});       // world 10 x 1: top at y = -1.5
        box->SetPosition({0.0f, 1.0f, 0.0f});
        box->AddComponent<BoxCollider2D>();
        body = &box->AddComponent<Rigidbody2D>();
        body->SetFixedRotation(true);
    }
};

} // namespace

TEST(PhysicsWorldTest, CollidersGetBoxesInWorldUnitsThatFollowSizeOffsetAndScale)
{
    FloorScene s;
    // Built by the first tick, on a static body of its own.
    EXPECT_TRUE(PhysicsWorld::FixtureCorners(s.floorCollider).empty());
    Ticks(s.driver, 1);
    ExpectBox(s.floorCollider, {-5.0f, -2.5f}, {5.0f, -1.5f});
    EXPECT_EQ(PhysicsWorld::FixtureBody(s.floorCollider), nullptr);
    EXPECT_FALSE(PhysicsWorld::IsSensor(s.floorCollider));

    // Sizes and offsets are in local units; the next tick reshapes the box.
    s.floorCollider.SetSize({400.0f, 200.0f});
    s.floorCollider.SetOffset({100.0f, -50.0f});
    Ticks(s.driver, 1);
    ExpectBox(s.floorCollider, {-1.0f, -3.5f}, {3.0f, -1.5f});

    // Scaling or moving the object (or its parent) reshapes or moves the box by the next tick.
    s.floor->SetLocalScale({2.0f, 1.0f, 1.0f});
    s.layer->SetLocalPosition({0.0f, 1.0f, 0.0f});
    Ticks(s.driver, 1);
    ExpectBox(s.floorCollider, {-2.0f, -2.5f}, {6.0f, -0.5f});
}

TEST(PhysicsWorldTest, BoxesRestOnCollidersAndPassThroughTriggers)
{
    FloorScene s;
    Ticks(s.driver, 100);
    // Resting on the top at -1.5, within Box2D's skin and slop.
    EXPECT_NEAR(s.box->Position().y, -1.0f, 0.02f);

    s.floorCollider.SetSize({1000.0f, 300.0f}); // top at -0.5: the box is pushed up
    Ticks(s.driver, 100);
    EXPECT_NEAR(s.box->Position().y, 0.0f, 0.02f);

    s.floorCollider.SetTrigger(true);
    Ticks(s.driver, 100);
    EXPECT_LT(s.box->Position().y, -5.0f);
}

TEST(PhysicsWorldTest, AColliderOfNoAreaHasNoFixtureUntilItGrows)
{
    FloorScene s;
    s.floor->SetLocalScale({1.0f, 0.0f, 1.0f});
    Ticks(s.driver, 100);
    EXPECT_TRUE(PhysicsWorld::FixtureCorners(s.floorCollider).empty());
    EXPECT_LT(s.box->Position().y, -5.0f); // nothing to land on

    s.floor->SetLocalScale({1.0f, 1.0f, 1.0f});
    Ticks(s.driver, 1);
    EXPECT_FALSE(PhysicsWorld::FixtureCorners(s.floorCollider).empty());
}

TEST(PhysicsWorldTest, CollidersJoinTheNearestBodyWhicheverIsEnabledFirst)
{
    HeadlessDriver driver;
    Scene& scene = driver.GetScene();
    // A template adds the collider before the body; the child's collider belongs to it too.
    SceneObject* card = scene.Instantiate([](SceneObject& root) {
        root.AddComponent<BoxCollider2D>();
        SceneObject* child = root.GetScene().CreateObject("connector", &root);
        child->SetLocalPosition({0.0f, -1.0f, 0.0f});
        child->AddComponent<BoxCollider2D>().SetSize({0.5f, 0.5f});
        root.AddComponent<Rigidbody2D>();
    });
    auto& body = *card->GetComponent<Rigidbody2D>();
    BoxCollider2D& own = *card->GetComponent<BoxCollider2D>();
    BoxCollider2D& child = *card->FindChild("connector")->GetComponent<BoxCollider2D>();
    body.SetVelocity({1.0f, 0.0f});
    body.SetGravityScale(0.0f);
    PhysicsWorld& world = driver.GetEngine().GetService<PhysicsWorld>();
    Ticks(driver, 1);
    EXPECT_EQ(PhysicsWorld::FixtureBody(own), &body);
    EXPECT_EQ(PhysicsWorld::FixtureBody(child), &body);
    EXPECT_EQ(world.BodyCount(), 1);

    // The child moves with the body.
    Ticks(driver, 49);
    ExpectBox(child, {0.75f, -1.25f}, {1.25f, -0.75f});

    // Destroying the object takes its body and its fixtures along.
    scene.Destroy(card);
    Ticks(driver, 1);
    EXPECT_EQ(world.BodyCount(), 0);
}

TEST(PhysicsWorldTest, TransformsMovedByCodeMoveTheirBodies)
{
    FloorScene s;
    s.body->SetGravityScale(0.0f);
    Ticks(s.driver, 1);

    // Set directly: the next tick starts from there, keeping z.
    s.box->SetPosition({3.0f, 4.0f, 7.0f});
    s.box->SetAngleZ(30.0f);
    Ticks(s.driver, 1);
    EXPECT_NEAR(s.body->Position().x, 3.0f, 1e-6f);
    EXPECT_NEAR(s.body->Position().y, 4.0f, 1e-6f);
    EXPECT_NEAR(s.body->Rotation(), 30.0f, 1e-4f);
    EXPECT_EQ(s.box->Position().z, 7.0f);

    // A tween drives the body along; it comes to rest where the tween leaves it.
    s.body->SetVelocity({0.0f, 1.0f});
    Tween::Move(s.box, {-2.0f, 4.0f, 7.0f}, 0.5f);
    s.driver.AdvanceSeconds(0.6f);
    Ticks(s.driver, 5);
    EXPECT_NEAR(s.body->Position().x, -2.0f, 1e-5f);
    EXPECT_NEAR(s.body->Position().y, 4.0f, 1e-5f);

    // Moving the parent moves the body of a child object.
    SceneObject* card = s.scene.CreateObject("card", s.layer);
    card->AddComponent<BoxCollider2D>(BoxCollider2DDef{.size = {50.0f, 50.0f}});
    auto& cardBody = card->AddComponent<Rigidbody2D>(Rigidbody2DDef{.gravityScale = 0.0f});
    Ticks(s.driver, 1);
    s.layer->SetLocalPosition({5.0f, 0.0f, 0.0f});
    Ticks(s.driver, 1);
    EXPECT_NEAR(cardBody.Position().x, 5.0f, 1e-6f);
    EXPECT_NEAR(card->LocalPosition().x, 0.0f, 1e-3f);
}

TEST(PhysicsWorldTest, ABodyMovedByCodeLosesItsVelocityAndForcesButNotWhenItsPoseIsWrittenAgain)
{
    struct Case
    {
        const char* name;
        bool move;       // the position, as a drag each frame
        bool turn;       // the angle only
        bool keepLinear; // the linear velocity and the force survive
    };
    for (const Case& c : {Case{"dragged", true, false, false}, Case{"turned", false, true, true},
                          Case{"pose written again", false, false, true}})
    {
        SCOPED_TRACE(c.name);
        FloorScene s;
        s.body->SetGravityScale(0.0f);
        s.body->SetFixedRotation(false);
        s.body->SetAngularDrag(0.0f);
        s.box->SetPosition({0.0f, 3.0f, 0.0f});
        s.body->SetVelocity({2.0f, 0.0f});
        s.body->SetAngularVelocity(90.0f);
        Ticks(s.driver, 1);

        for (int frame = 0; frame < 5; ++frame)
        {
            // The frame's pushes arrive first, then the code puts the object somewhere.
            s.body->AddForce({0.0f, 50.0f});
            const Vec3 p = s.box->Position();
            if (c.move)
            {
                s.box->SetPosition({p.x + 0.1f, p.y, p.z});
            }
            else
            {
                s.box->SetPosition(p);
            }
            s.box->SetAngleZ(c.turn ? 10.0f * static_cast<float>(frame) : s.box->AngleZ());
            Ticks(s.driver, 1);
        }
        if (c.keepLinear)
        {
            EXPECT_NEAR(s.body->Velocity().x, 2.0f, 1e-4f);
            EXPECT_NEAR(s.body->Velocity().y, 5 * 50.0f * Step, 1e-3f);
        }
        else
        {
            // Let go: it rests where it was put, the last force dropped with the old velocity.
            EXPECT_EQ(s.body->Velocity(), (Vec2{0.0f, 0.0f}));
            const Vec3 released = s.box->Position();
            Ticks(s.driver, 10);
            EXPECT_EQ(s.box->Position(), released);
        }
        EXPECT_NEAR(s.body->AngularVelocity(), c.move || c.turn ? 0.0f : 90.0f, 1e-3f);
    }
}
