#include "platform/physics/FixedJoint2D.h"

#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

#include <gtest/gtest.h>

#include <utility>

using namespace Platform;

namespace
{

constexpr float Step = 0.02f;
constexpr float Unit = 0.01f; // world units per local unit of the layer

// A slot and a card under a layer scaled like a canvas: the slot falls freely, and the card
// is weightless, as a card attached to its slot is.
struct SlotAndCard
{
    HeadlessDriver driver;
    Scene& scene = driver.GetScene();
    SceneObject* layer = scene.CreateObject("layer");
    SceneObject* slot = scene.CreateObject("slot", layer);
    SceneObject* card = scene.CreateObject("card", layer);
    Rigidbody2D* slotBody = nullptr;
    Rigidbody2D* cardBody = nullptr;
    FixedJoint2D* joint = nullptr;

    SlotAndCard()
    {
        layer->SetLocalScale({Unit, Unit, 1.0f});
        slot->AddComponent<BoxCollider2D>().SetSize({200.0f, 40.0f});
        slotBody = &slot->AddComponent<Rigidbody2D>();
        slotBody->SetMass(100.0f);
        slotBody->SetFixedRotation(true);
        card->SetLocalPosition({300.0f, 0.0f, 0.0f});
        card->AddComponent<BoxCollider2D>().SetSize({100.0f, 100.0f});
        cardBody = &card->AddComponent<Rigidbody2D>();
        cardBody->SetMass(0.0f);
        cardBody->SetGravityScale(0.0f);
        joint = &slot->AddComponent<FixedJoint2D>();
        joint->SetEnabled(false);
    }

    void Attach(float rise)
    {
        joint->SetConnectedBody(cardBody);
        joint->SetAnchor({0.0f, 0.0f});
        joint->SetConnectedAnchor({0.0f, -rise});
        joint->SetDampingRatio(0.5f);
        joint->SetEnabled(true);
    }

    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            driver.GetEngine().Frame(Step);
        }
    }

    Vec3 Offset() const { return card->Position() - slot->Position(); }
};

} // namespace

TEST(FixedJoint2DTest, ARigidJointHoldsTheCardAtTheConnectedAnchorsOffset)
{
    SlotAndCard s;
    constexpr float rise = 66.0f; // half a card plus 0.4 of a slot, in local units
    s.Attach(rise);
    s.Ticks(1);
    ASSERT_TRUE(s.joint->IsBuilt());

    // The card is pulled onto the slot at once and then carried along as the slot falls and
    // is pushed sideways.
    s.Ticks(25);
    s.slotBody->AddForce({5000.0f, 0.0f});
    s.Ticks(25);
    EXPECT_LT(s.slot->Position().y, -4.0f);
    EXPECT_GT(s.slot->Position().x, 0.2f);
    EXPECT_NEAR(s.Offset().x, 0.0f, 1e-3f);
    EXPECT_NEAR(s.Offset().y, rise * Unit, 1e-3f);
    EXPECT_NEAR(s.cardBody->Velocity().y, s.slotBody->Velocity().y, 1e-2f);
}

TEST(FixedJoint2DTest, DisablingRemovesTheJointAndEnablingBuildsItAgain)
{
    SlotAndCard s;
    s.Attach(100.0f); // clear of the slot, so that nothing but the joint joins them
    s.Ticks(10);
    s.joint->SetEnabled(false);
    EXPECT_FALSE(s.joint->IsBuilt());
    const Vec2 velocity = s.cardBody->Velocity();
    const Vec3 released = s.card->Position();
    s.Ticks(10);
    // Free and weightless, it drifts on with the velocity it had.
    EXPECT_NEAR(s.card->Position().y, released.y + velocity.y * 10 * Step, 1e-3f);
    EXPECT_LT(s.slot->Position().y, s.card->Position().y - 1.0f - 0.1f);

    s.joint->SetEnabled(true);
    s.Ticks(5);
    EXPECT_TRUE(s.joint->IsBuilt());
    EXPECT_NEAR(s.Offset().y, 1.0f, 1e-3f);
}

TEST(FixedJoint2DTest, WaitsForItsBodiesAndLetsGoWhenTheConnectedBodyIsDestroyed)
{
    HeadlessDriver driver;
    Scene& scene = driver.GetScene();
    SceneObject* card = scene.CreateObject("card");
    auto& cardBody = card->AddComponent<Rigidbody2D>();
    // The joint comes before the body of its own object, as a template may order them.
    SceneObject* slot = scene.Instantiate([&](SceneObject& root) {
        auto& joint = root.AddComponent<FixedJoint2D>();
        joint.SetConnectedBody(&cardBody);
        joint.SetConnectedAnchor({0.0f, -1.0f});
        root.AddComponent<Rigidbody2D>().SetGravityScale(0.0f);
    });
    auto& joint = *slot->GetComponent<FixedJoint2D>();
    driver.GetEngine().Frame(Step);
    ASSERT_TRUE(joint.IsBuilt());
    for (int i = 0; i < 30; ++i)
    {
        driver.GetEngine().Frame(Step);
    }
    EXPECT_NEAR(card->Position().y - slot->Position().y, 1.0f, 1e-2f);

    scene.Destroy(card);
    driver.GetEngine().Frame(Step);
    EXPECT_FALSE(joint.IsBuilt());
    EXPECT_EQ(joint.ConnectedBody(), nullptr);
    // Not welded to the world instead: it stays loose until given a new body.
    driver.GetEngine().Frame(Step);
    EXPECT_FALSE(joint.IsBuilt());

    SceneObject* other = scene.CreateObject("other");
    other->SetPosition({2.0f, 0.0f, 0.0f});
    auto& otherBody = other->AddComponent<Rigidbody2D>();
    joint.SetConnectedBody(&otherBody);
    driver.GetEngine().Frame(Step);
    EXPECT_EQ(joint.JoinedBodies(), std::make_pair(slot->GetComponent<Rigidbody2D>(), &otherBody));

    // A disabled joint lets go as well, also of a body that never woke.
    SceneObject* awake = scene.CreateObject("awake");
    SceneObject* asleep = scene.CreateObject("asleep");
    asleep->SetActive(false);
    for (SceneObject* going : {awake, asleep})
    {
        joint.SetEnabled(false);
        joint.SetConnectedBody(&going->AddComponent<Rigidbody2D>());
        scene.Destroy(going);
        driver.GetEngine().Frame(Step);
        joint.SetEnabled(true);
        driver.GetEngine().Frame(Step);
        EXPECT_EQ(joint.ConnectedBody(), nullptr);
        EXPECT_FALSE(joint.IsBuilt());
    }
}

TEST(FixedJoint2DTest, WithoutAConnectedBodyTheConnectedAnchorIsAWorldPoint)
{
    SlotAndCard s;
    s.joint->SetConnectedAnchor({1.0f, 2.0f});
    s.joint->SetFrequency(5.0f);
    s.joint->SetEnabled(true);
    s.Ticks(1);
    EXPECT_EQ(s.joint->JoinedBodies(), std::make_pair(s.slotBody, static_cast<Rigidbody2D*>(nullptr)));
    s.Ticks(99);
    EXPECT_NEAR(s.slot->Position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(s.slot->Position().y, 2.0f, 1e-3f);
}

TEST(FixedJoint2DTest, AJointAddedAndPointedAtASlotInOneFrameIsOnlyEverBuiltOnThatSlot)
{
    // As the board attaches a card: the joint goes on the card, pointed at the slot's body, by a
    // definition or by setters right after AddComponent; the bodies may be new in the same frame.
    enum class Way
    {
        Definition,
        Setters,
    };
    for (const bool newBodies : {false, true})
    {
        for (const Way way : {Way::Definition, Way::Setters})
        {
            SCOPED_TRACE(testing::Message()
                         << "new bodies " << newBodies << ", way " << static_cast<int>(way));
            HeadlessDriver driver;
            Scene& scene = driver.GetScene();
            PhysicsWorld& world = driver.GetEngine().GetService<PhysicsWorld>();
            auto makeBody = [&](const char* name, Vec3 position) {
                SceneObject* object = scene.CreateObject(name);
                object->SetPosition(position);
                object->AddComponent<BoxCollider2D>();
                return &object->AddComponent<Rigidbody2D>(
                    Rigidbody2DDef{.gravityScale = 0.0f, .fixedRotation = true});
            };
            Rigidbody2D* slotBody = makeBody("slot", {0.0f, 0.0f, 0.0f});
            Rigidbody2D* otherSlotBody = makeBody("other slot", {5.0f, 0.0f, 0.0f});
            Rigidbody2D* cardBody = makeBody("card", {1.0f, 2.0f, 0.0f});
            if (!newBodies)
            {
                driver.GetEngine().Frame(Step);
                ASSERT_TRUE(slotBody->IsBuilt());
            }
            const int bodies = newBodies ? 3 : world.BodyCount();

            SceneObject* card = cardBody->Object();
            FixedJoint2D* joint = nullptr;
            if (way == Way::Definition)
            {
                joint = &card->AddComponent<FixedJoint2D>(FixedJoint2DDef{
                    .connectedBody = slotBody, .connectedAnchor = {0.0f, 1.5f}, .dampingRatio = 0.5f});
            }
            else
            {
                joint = &card->AddComponent<FixedJoint2D>();
                joint->SetConnectedBody(otherSlotBody); // changed its mind in the same frame
                joint->SetConnectedBody(slotBody);
                joint->SetConnectedAnchor({0.0f, 1.5f});
                joint->SetDampingRatio(0.5f);
            }
            EXPECT_FALSE(joint->IsBuilt());
            EXPECT_EQ(joint->JoinedBodies(),
                      std::make_pair(static_cast<Rigidbody2D*>(nullptr), static_cast<Rigidbody2D*>(nullptr)));

            driver.GetEngine().Frame(Step);
            EXPECT_EQ(joint->JoinedBodies(), std::make_pair(cardBody, slotBody));
            // No anchor in the world was ever made for it.
            EXPECT_EQ(world.BodyCount(), bodies);
            for (int i = 0; i < 50; ++i)
            {
                driver.GetEngine().Frame(Step);
            }
            EXPECT_NEAR(card->Position().x, slotBody->Object()->Position().x, 1e-3f);
            EXPECT_NEAR(card->Position().y, slotBody->Object()->Position().y + 1.5f, 1e-3f);
        }
    }
}

TEST(FixedJoint2DTest, ChangedAnchorsTakeEffectAtTheNextTick)
{
    SlotAndCard s;
    s.Attach(100.0f);
    s.Ticks(20);
    EXPECT_NEAR(s.Offset().y, 1.0f, 1e-3f);

    // Several changes in one frame: the joint is rebuilt once, with the last of them.
    s.joint->SetConnectedAnchor({0.0f, -150.0f});
    s.joint->SetAnchor({50.0f, 0.0f});
    s.joint->SetFrequency(0.0f);
    EXPECT_EQ(s.joint->JoinedBodies(), std::make_pair(s.slotBody, s.cardBody));
    s.Ticks(30);
    EXPECT_EQ(s.joint->JoinedBodies(), std::make_pair(s.slotBody, s.cardBody));
    EXPECT_NEAR(s.Offset().x, 50.0f * Unit, 1e-3f);
    EXPECT_NEAR(s.Offset().y, 150.0f * Unit, 1e-3f);
}
