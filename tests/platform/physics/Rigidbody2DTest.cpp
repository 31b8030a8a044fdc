#include "platform/physics/Rigidbody2D.h"

#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Platform;

namespace
{

constexpr float Step = 0.02f;
constexpr float G = 9.81f;

// A 1 x 1 box with a body, at the origin of a fresh engine.
struct BoxScene
{
    HeadlessDriver driver;
    SceneObject* box = driver.GetScene().CreateObject("box");
    BoxCollider2D& collider = box->AddComponent<BoxCollider2D>();
    Rigidbody2D& body = box->AddComponent<Rigidbody2D>();

    // Whole physics ticks, one frame each.
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            driver.GetEngine().Frame(Step);
        }
    }

    // The mass the body moves with, in kilograms, from the push of a sideways force in one tick.
    float MeasuredMass()
    {
        const float before = body.Velocity().x;
        body.AddForce({1.0f, 0.0f});
        Ticks(1);
        return Step / (body.Velocity().x - before);
    }
};

} // namespace

TEST(Rigidbody2DTest, FallsByHalfGTSquaredScaledByGravityScale)
{
    for (float scale : {1.0f, 0.5f, 0.0f})
    {
        SCOPED_TRACE(scale);
        BoxScene s;
        s.body.SetGravityScale(scale);
        constexpr int n = 50;
        s.Ticks(n);

        // Box2D integrates semi-implicitly: v_k = k g h, y_n = g h^2 n (n + 1) / 2, which is
        // 1/2 g t^2 plus 1/2 g h t.
        const float g = G * scale;
        const float t = n * Step;
        const float expected = -g * Step * Step * n * (n + 1) / 2.0f;
        EXPECT_NEAR(s.box->Position().y, expected, 1e-4f);
        EXPECT_NEAR(s.box->Position().y, -0.5f * g * t * t, 0.5f * g * Step * t + 1e-4f);
        EXPECT_NEAR(s.body.Velocity().y, -g * t, 1e-4f);
        EXPECT_EQ(s.box->Position().x, 0.0f);
    }
}

TEST(Rigidbody2DTest, LinearDragStopsAPushedBodyAsBox2DDampingPredicts)
{
    BoxScene s;
    s.body.SetGravityScale(0.0f);
    s.body.SetLinearDrag(10.0f);
    s.body.SetVelocity({5.0f, 0.0f});

    s.Ticks(10);
    // Each step scales the velocity by 1 / (1 + h c) = 1 / 1.2, then moves by it.
    EXPECT_NEAR(s.body.Velocity().x, 5.0f / std::pow(1.2f, 10.0f), 1e-4f);
    s.Ticks(140);
    EXPECT_LT(s.body.Velocity().x, 1e-9f);
    // The distance is the geometric sum: 5 h (1/1.2 + 1/1.2^2 + ...) = 5 h * 5.
    EXPECT_NEAR(s.box->Position().x, 5.0f * Step * 5.0f, 1e-4f);
    EXPECT_NEAR(s.box->Position().y, 0.0f, 1e-6f);
}

TEST(Rigidbody2DTest, AddForceOverOneStepChangesTheVelocityByForceOverMassTimesStep)
{
    struct Case
    {
        float mass;
        float keptMass;
        Vec2 force;
    };
    // A mass of 0 (or less) becomes a tiny mass: the body stays movable, and very light.
    for (const Case& c : {Case{2.0f, 2.0f, {10.0f, -4.0f}}, Case{0.0f, Rigidbody2D::MinMass, {1e-4f, 2e-4f}},
                          Case{-3.0f, Rigidbody2D::MinMass, {-1e-4f, 0.0f}}})
    {
        SCOPED_TRACE(c.mass);
        BoxScene s;
        s.body.SetGravityScale(0.0f);
        s.body.SetMass(c.mass);
        s.Ticks(1); // the body is built with that mass
        EXPECT_TRUE(s.body.IsBuilt());
        EXPECT_EQ(s.body.Mass(), c.keptMass);

        // Added in two halves and in a frame with no tick: all of it reaches the next step.
        s.body.AddForce(c.force * 0.5f);
        s.driver.GetEngine().Frame(Step * 0.5f);
        s.body.AddForce(c.force * 0.5f);
        s.driver.GetEngine().Frame(Step * 0.5f);
        const Vec2 dv = c.force * (Step / c.keptMass);
        EXPECT_NEAR(s.body.Velocity().x, dv.x, std::fabs(dv.x) * 1e-4f + 1e-7f);
        EXPECT_NEAR(s.body.Velocity().y, dv.y, std::fabs(dv.y) * 1e-4f + 1e-7f);

        s.Ticks(3); // cleared after its step: the velocity stays
        EXPECT_NEAR(s.body.Velocity().x, dv.x, std::fabs(dv.x) * 1e-4f + 1e-7f);
    }
}

TEST(Rigidbody2DTest, BodyTypesAndSettingsSurviveBox2DMassResets)
{
    BoxScene s;
    s.body.SetMass(5.0f);
    s.body.SetType(Rigidbody2D::BodyType::Kinematic);
    s.body.SetVelocity({1.0f, 0.0f});
    s.body.AddForce({0.0f, 1000.0f});
    s.Ticks(10);
    // Kinematic: moved by its velocity only, no gravity, no force.
    EXPECT_NEAR(s.box->Position().x, 0.2f, 1e-5f);
    EXPECT_NEAR(s.box->Position().y, 0.0f, 1e-6f);

    // Box2D recomputes the mass on a type change, on fixed rotation and for new fixtures; the
    // set mass stays.
    s.body.SetType(Rigidbody2D::BodyType::Dynamic);
    EXPECT_NEAR(s.MeasuredMass(), 5.0f, 1e-3f);
    s.body.SetFixedRotation(true);
    EXPECT_NEAR(s.MeasuredMass(), 5.0f, 1e-3f);
    s.collider.SetSize({2.0f, 1.0f});
    EXPECT_NEAR(s.MeasuredMass(), 5.0f, 1e-3f);

    s.body.SetType(Rigidbody2D::BodyType::Static);
    const Vec3 before = s.box->Position();
    s.Ticks(10);
    EXPECT_EQ(s.box->Position(), before);
}

TEST(Rigidbody2DTest, SpreadsItsMassOverTheCollidersForTheInertia)
{
    BoxScene s;
    s.collider.SetSize({2.0f, 1.0f});
    s.body.SetMass(3.0f);
    s.Ticks(1);
    // A 2 x 1 box of 3 kg about its centre: m (w^2 + h^2) / 12.
    EXPECT_NEAR(s.body.Inertia(), 3.0f * (4.0f + 1.0f) / 12.0f, 1e-4f);

    s.body.SetAngularVelocity(90.0f);
    s.body.SetAngularDrag(0.0f);
    s.body.SetGravityScale(0.0f);
    s.Ticks(50);
    EXPECT_NEAR(s.box->AngleZ(), 90.0f, 0.01f);
}

TEST(Rigidbody2DTest, DeactivatingStopsTheBodyAndDestroyingRemovesIt)
{
    BoxScene s;
    s.Ticks(5);
    PhysicsWorld& world = s.driver.GetEngine().GetService<PhysicsWorld>();
    const int bodies = world.BodyCount();

    s.box->SetActive(false);
    const float heldAt = s.box->Position().y;
    s.Ticks(20);
    EXPECT_EQ(s.box->Position().y, heldAt);

    // Moved while inactive: the body starts from there, keeping its velocity.
    s.box->SetPosition({4.0f, 10.0f, 0.0f});
    s.box->SetActive(true);
    s.Ticks(1);
    EXPECT_EQ(s.box->Position().x, 4.0f);
    EXPECT_NEAR(s.box->Position().y, 10.0f - 6.0f * G * Step * Step, 1e-4f);

    s.driver.GetScene().Destroy(s.box);
    s.Ticks(1);
    EXPECT_EQ(world.BodyCount(), bodies - 1);
}

TEST(Rigidbody2DTest, ADefinitionAndSettersBeforeTheFirstTickBuildTheSameBody)
{
    const Rigidbody2DDef def{
        .mass = 2.0f, .gravityScale = 0.5f, .linearDrag = 1.0f, .velocity = {1.0f, 2.0f}};
    Vec3 positions[2];
    for (int way = 0; way < 2; ++way)
    {
        SCOPED_TRACE(way);
        HeadlessDriver driver;
        SceneObject* box = driver.GetScene().CreateObject("box");
        box->AddComponent<BoxCollider2D>(BoxCollider2DDef{.size = {2.0f, 1.0f}});
        Rigidbody2D* body = nullptr;
        if (way == 0)
        {
            body = &box->AddComponent<Rigidbody2D>(def);
        }
        else
        {
            body = &box->AddComponent<Rigidbody2D>();
            body->SetMass(def.mass);
            body->SetGravityScale(def.gravityScale);
            body->SetLinearDrag(def.linearDrag);
            body->SetVelocity(def.velocity);
        }
        // Configured, not yet built: the first tick builds it.
        EXPECT_FALSE(body->IsBuilt());
        EXPECT_EQ(body->Velocity(), def.velocity);
        for (int i = 0; i < 20; ++i)
        {
            driver.GetEngine().Frame(Step);
        }
        EXPECT_TRUE(body->IsBuilt());
        positions[way] = box->Position();
    }
    EXPECT_EQ(positions[0], positions[1]);
    EXPECT_GT(positions[0].x, 0.3f);
}
