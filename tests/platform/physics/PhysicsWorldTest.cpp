#include "platform/physics/PhysicsWorld.h"

#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/core/Tween.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Rigidbody2D.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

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

// The world box of a fixture, without Box2D's skin.
b2AABB BoxOf(const b2Fixture* fixture)
{
    b2AABB box;
    const auto* polygon = static_cast<const b2PolygonShape*>(fixture->GetShape());
    box.lowerBound = box.upperBound = b2Mul(fixture->GetBody()->GetTransform(), polygon->m_vertices[0]);
    for (int i = 1; i < polygon->m_count; ++i)
    {
        const b2Vec2 v = b2Mul(fixture->GetBody()->GetTransform(), polygon->m_vertices[i]);
        box.lowerBound = b2Min(box.lowerBound, v);
        box.upperBound = b2Max(box.upperBound, v);
    }
    return box;
}

void ExpectBox(const b2Fixture* fixture, b2Vec2 lower, b2Vec2 upper)
{
    ASSERT_NE(fixture, nullptr);
    const b2AABB box = BoxOf(fixture);
    EXPECT_NEAR(box.lowerBound.x, lower.x, 1e-4f);
    EXPECT_NEAR(box.lowerBound.y, lower.y, 1e-4f);
    EXPECT_NEAR(box.upperBound.x, upper.x, 1e-4f);
    EXPECT_NEAR(box.upperBound.y, upper.y, 1e-4f);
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
    Ticks(s.driver, 1);
    const b2Fixture* floor = PhysicsWorld::FixtureOf(s.floorCollider);
    ExpectBox(floor, {-5.0f, -2.5f}, {5.0f, -1.5f});
    EXPECT_EQ(floor->GetBody()->GetType(), b2_staticBody);

    s.floorCollider.SetSize({400.0f, 200.0f});
    s.floorCollider.SetOffset({100.0f, -50.0f});
    ExpectBox(PhysicsWorld::FixtureOf(s.floorCollider), {-1.0f, -3.5f}, {3.0f, -1.5f});

    // Scaling or moving the object (or its parent) reshapes or moves the box by the next tick.
    s.floor->SetLocalScale({2.0f, 1.0f, 1.0f});
    s.layer->SetLocalPosition({0.0f, 1.0f, 0.0f});
    Ticks(s.driver, 1);
    ExpectBox(PhysicsWorld::FixtureOf(s.floorCollider), {-2.0f, -2.5f}, {6.0f, -0.5f});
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
    EXPECT_EQ(PhysicsWorld::FixtureOf(s.floorCollider), nullptr);
    EXPECT_LT(s.box->Position().y, -5.0f); // nothing to land on

    s.floor->SetLocalScale({1.0f, 1.0f, 1.0f});
    Ticks(s.driver, 1);
    EXPECT_NE(PhysicsWorld::FixtureOf(s.floorCollider), nullptr);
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
    EXPECT_EQ(PhysicsWorld::FixtureOf(own)->GetBody(), body.Body());
    EXPECT_EQ(PhysicsWorld::FixtureOf(child)->GetBody(), body.Body());
    EXPECT_EQ(driver.GetEngine().GetService<PhysicsWorld>().World().GetBodyCount(), 1);

    // The child moves with the body.
    body.SetVelocity({1.0f, 0.0f});
    body.SetGravityScale(0.0f);
    Ticks(driver, 50);
    ExpectBox(PhysicsWorld::FixtureOf(child), {0.75f, -1.25f}, {1.25f, -0.75f});

    // Destroying the object takes its body and its fixtures along.
    scene.Destroy(card);
    Ticks(driver, 1);
    EXPECT_EQ(driver.GetEngine().GetService<PhysicsWorld>().World().GetBodyCount(), 0);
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
    EXPECT_NEAR(s.body->Body()->GetPosition().x, 3.0f, 1e-6f);
    EXPECT_NEAR(s.body->Body()->GetPosition().y, 4.0f, 1e-6f);
    EXPECT_NEAR(s.body->Body()->GetAngle(), 30.0f * b2_pi / 180.0f, 1e-6f);
    EXPECT_EQ(s.box->Position().z, 7.0f);

    // A tween drives the body along, and the body carries on with its own velocity after it.
    s.body->SetVelocity({0.0f, 1.0f});
    Tween::Move(s.box, {-2.0f, 4.0f, 7.0f}, 0.5f);
    s.driver.AdvanceSeconds(0.6f);
    Ticks(s.driver, 1);
    EXPECT_NEAR(s.body->Body()->GetPosition().x, -2.0f, 1e-5f);
    EXPECT_GT(s.body->Body()->GetPosition().y, 4.0f);

    // Moving the parent moves the body of a child object.
    SceneObject* card = s.scene.CreateObject("card", s.layer);
    card->AddComponent<BoxCollider2D>().SetSize({50.0f, 50.0f});
    auto& cardBody = card->AddComponent<Rigidbody2D>();
    cardBody.SetGravityScale(0.0f);
    s.layer->SetLocalPosition({5.0f, 0.0f, 0.0f});
    Ticks(s.driver, 1);
    EXPECT_NEAR(cardBody.Body()->GetPosition().x, 5.0f, 1e-6f);
    EXPECT_NEAR(card->LocalPosition().x, 0.0f, 1e-3f);
}
