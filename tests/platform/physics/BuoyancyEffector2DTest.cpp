#include "platform/physics/BuoyancyEffector2D.h"

#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/FixedJoint2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Platform;

namespace
{

constexpr float Step = 0.02f;
constexpr float Surface = -2.5f; // world y of the water's surface
constexpr float Bottom = -4.0f;

// A band of water 20 x 2 world units (-4 < y < -2) under a layer of 100 local units per world
// unit, its surface 50 local units above its centre; and a 1 x 1 box that keeps upright.
struct Pond
{
    HeadlessDriver driver;
    Scene& scene = driver.GetScene();
    SceneObject* layer = scene.CreateObject("layer");
    SceneObject* water = scene.CreateObject("water", layer);
    BuoyancyEffector2D* effector = nullptr;
    SceneObject* box = scene.CreateObject("box");
    Rigidbody2D* body = nullptr;

    Pond(float density, float mass)
    {
        layer->SetLocalScale({0.01f, 0.01f, 1.0f});
        water->SetLocalPosition({0.0f, -300.0f, 0.0f});
        water->AddComponent<BoxCollider2D>().SetSize({2000.0f, 200.0f});
        effector = &water->AddComponent<BuoyancyEffector2D>();
        effector->SetSurfaceLevel(50.0f);
        effector->SetDensity(density);
        effector->SetLinearDrag(5.0f);
        box->SetPosition({0.0f, Surface, 0.0f});
        box->AddComponent<BoxCollider2D>();
        body = &box->AddComponent<Rigidbody2D>();
        body->SetMass(mass);
        body->SetFixedRotation(true);
    }

    void Seconds(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / Step + 0.5f); ++i)
        {
            driver.GetEngine().Frame(Step);
        }
    }
};

} // namespace

TEST(BuoyancyEffector2DTest, ABoxLighterThanTheWaterFloatsAtItsDisplacementDepth)
{
    struct Case
    {
        float density;
        float mass;
    };
    // The last is a light box in a dense fluid: far too stiff a spring for an explicit step.
    for (const Case& c : {Case{1.0f, 0.3f}, Case{200.0f, 50.0f}, Case{200.0f, 160.0f}, Case{200.0f, 0.1f}})
    {
        SCOPED_TRACE(c.mass);
        Pond pond(c.density, c.mass);
        EXPECT_FLOAT_EQ(pond.effector->SurfaceY(), Surface);
        pond.Seconds(10.0f);

        // Afloat, the weight equals density x submerged area x g: the box is m / (density x
        // width) deep, its bottom between the surface and the bottom of the water.
        const float depth = c.mass / c.density;
        const float y = pond.box->Position().y;
        EXPECT_NEAR(y, Surface - depth + 0.5f, 0.01f);
        EXPECT_LT(y - 0.5f, Surface);
        EXPECT_GT(y - 0.5f, Bottom);

        // And there it stays.
        float low = y, high = y;
        for (int i = 0; i < 10; ++i)
        {
            pond.Seconds(0.5f);
            low = std::min(low, pond.box->Position().y);
            high = std::max(high, pond.box->Position().y);
        }
        EXPECT_LT(high - low, 1e-3f);
        EXPECT_NEAR(pond.body->Velocity().y, 0.0f, 1e-3f);
    }
}

TEST(BuoyancyEffector2DTest, TheWaterIsASensorThatAHeavierBoxSinksThrough)
{
    Pond pond(1.0f, 1.5f);
    pond.Seconds(Step);
    EXPECT_TRUE(PhysicsWorld::IsSensor(*pond.water->GetComponent<BoxCollider2D>()));
    pond.Seconds(10.0f);
    EXPECT_LT(pond.box->Position().y, Bottom - 0.5f);
}

TEST(BuoyancyEffector2DTest, OnlyDynamicBodiesInTheWaterAreLifted)
{
    Pond pond(1.0f, 0.3f);
    // A kinematic body, one outside the water, and one whose collider is a trigger.
    pond.body->SetType(Rigidbody2D::BodyType::Kinematic);
    SceneObject* dry = pond.scene.CreateObject("dry");
    dry->SetPosition({15.0f, Surface, 0.0f});
    dry->AddComponent<BoxCollider2D>();
    auto& dryBody = dry->AddComponent<Rigidbody2D>();
    dryBody.SetGravityScale(0.0f);
    SceneObject* ghost = pond.scene.CreateObject("ghost");
    ghost->SetPosition({3.0f, Surface, 0.0f});
    ghost->AddComponent<BoxCollider2D>().SetTrigger(true);
    auto& ghostBody = ghost->AddComponent<Rigidbody2D>();
    ghostBody.SetGravityScale(0.0f);

    pond.Seconds(1.0f);
    EXPECT_EQ(pond.box->Position().y, Surface);
    EXPECT_EQ(dry->Position().y, Surface);
    EXPECT_EQ(ghost->Position().y, Surface);

    // Disabled, the effector lifts nothing: a weightless box in the water stays put.
    pond.body->SetType(Rigidbody2D::BodyType::Dynamic);
    pond.body->SetGravityScale(0.0f);
    pond.effector->SetEnabled(false);
    pond.Seconds(1.0f);
    EXPECT_EQ(pond.box->Position().y, Surface);
    pond.effector->SetEnabled(true);
    pond.Seconds(0.1f);
    EXPECT_GT(pond.box->Position().y, Surface);
}

TEST(BuoyancyEffector2DTest, ASlotCarryingAWeldedWeightlessCardFloatsSteadily)
{
    // A 2 x 0.4 slot of 100 kg, and a weightless 1 x 1 card welded 0.66 above its centre, clear
    // of the water: the slot alone displaces 100 / 200 = 0.5 square units, 0.25 deep.
    Pond pond(200.0f, 100.0f);
    pond.box->GetComponent<BoxCollider2D>()->SetSize({2.0f, 0.4f});
    SceneObject* card = pond.scene.CreateObject("card");
    card->SetPosition({0.0f, Surface + 1.0f, 0.0f});
    card->AddComponent<BoxCollider2D>();
    auto& cardBody = card->AddComponent<Rigidbody2D>();
    cardBody.SetMass(0.0f);
    cardBody.SetGravityScale(0.0f);
    cardBody.SetFixedRotation(true);
    pond.box->AddComponent<FixedJoint2D>(
        FixedJoint2DDef{.connectedBody = &cardBody, .connectedAnchor = {0.0f, -0.66f}, .dampingRatio = 0.5f});

    pond.Seconds(10.0f);
    const float y = pond.box->Position().y;
    EXPECT_NEAR(y, Surface - 0.25f + 0.2f, 0.01f);
    EXPECT_NEAR(card->Position().y - y, 0.66f, 1e-3f);
    EXPECT_NEAR(card->Position().x, pond.box->Position().x, 1e-3f);
    pond.Seconds(5.0f);
    EXPECT_NEAR(pond.box->Position().y, y, 1e-3f);
}
