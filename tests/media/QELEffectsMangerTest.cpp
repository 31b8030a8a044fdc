/*
 * Checks where the effects component places and turns confetti, bubbles and trail, how it moves
 * the trail, and how it shakes the camera. The fixture creates bare scene objects and hands them
 * to the component; tests fetch the component from the engine, call it, and read positions, angles
 * and emission back from the objects. The trail's movement and the shake run over engine time, so
 * those tests advance the driver between call and check.
 */
#include "media/QELEffectsManger.h"

#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/ParticleEffect.h"

#include <gtest/gtest.h>

using namespace QEL;
using namespace Platform;

namespace
{

class EffectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Scene& scene = driver.GetScene();
        auto effect = [&](const char* name) {
            SceneObject* o = scene.CreateObject(name);
            o->AddComponent<ParticleEffect>();
            return o;
        };
        confetti2 = effect("Confetti2");
        bubbles = effect("Bubbles");
        trail = effect("Trail");
        camera = scene.CreateObject("Camera");
        // The depth of -10 is what the shake must leave alone while it moves x and y.
        camera->SetPosition({0, 0, -10});
        scene.Instantiate([&](SceneObject& root) {
            auto& m = root.AddComponent<QELEffectsManger>();
            m._confetti2 = confetti2;
            m._bubbles = bubbles;
            m._trail = trail;
            m._camera = camera;
        });
    }
    // The component is used without a null check, so this may be called only for the three effect
    // objects, not for the camera.
    static bool Emitting(SceneObject* o) { return o->GetComponent<ParticleEffect>()->IsEmitting(); }

    HeadlessDriver driver{2400, 1080, 0.02f};
    SceneObject* confetti2 = nullptr;
    SceneObject* bubbles = nullptr;
    SceneObject* trail = nullptr;
    SceneObject* camera = nullptr;
};

} // namespace

TEST_F(EffectsTest, PlacesAndTurnsTheEffects)
{
    QELEffectsManger* fx = driver.GetEngine().FindService<QELEffectsManger>();
    ASSERT_NE(fx, nullptr);

    // Moved away first, so that standing at the origin afterwards is the work of PlayConfetti2.
    confetti2->SetPosition({3, 3, 3});
    fx->PlayConfetti2({0, 0});
    EXPECT_EQ(confetti2->Position(), (Vec3{0, 0, 0}));
    EXPECT_TRUE(Emitting(confetti2));

    fx->PlayBubbles({-5, -4}, Turn::Left);
    EXPECT_EQ(bubbles->LocalEulerAngles(), (Vec3{0, 90, 0}));
    fx->StopBubbles();
    EXPECT_FALSE(bubbles->ActiveSelf());
    EXPECT_FALSE(Emitting(bubbles));
    // StopBubbles has left the object inactive, so playing has to activate it again as well as
    // turn it the other way.
    fx->PlayBubbles({5, -4}, Turn::Right);
    EXPECT_TRUE(bubbles->ActiveSelf());
    EXPECT_EQ(bubbles->Position(), (Vec3{5, -4, 0}));
    EXPECT_EQ(bubbles->LocalEulerAngles(), (Vec3{0, -90, 0}));
    EXPECT_TRUE(Emitting(bubbles));

    SceneObject* card = driver.GetScene().CreateObject("Card");
    card->SetPosition({1, 2, 0});
    fx->PlayTrail(card, Turn::Left);
    EXPECT_EQ(trail->Position(), (Vec3{1, 2, 0}));
    EXPECT_EQ(trail->LocalEulerAngles(), (Vec3{0, -90, 0})) << "the other way from the bubbles";
}

TEST_F(EffectsTest, TheTrailMovesAfterItsDelayAndStopsOnArrival)
{
    QELEffectsManger* fx = driver.GetEngine().FindService<QELEffectsManger>();
    trail->SetPosition({0, 0, 2});
    // The trail is passed as the object to start from, so it stays where it is and only begins to
    // emit. Its depth of 2 must survive the move to a two-dimensional target.
    fx->PlayTrail(trail, Turn::Right);
    // The move lasts 1 s after a delay of 0.5 s, so it runs from t = 0.5 to t = 1.5. The checks
    // fall at t = 0.45, 0.95 and 1.55: before, during and after it.
    fx->MoveTrail({4, 2}, 1.0f, 0.5f, false);
    driver.AdvanceSeconds(0.45f);
    EXPECT_EQ(trail->Position(), (Vec3{0, 0, 2}));
    driver.AdvanceSeconds(0.5f);
    EXPECT_GT(trail->Position().x, 0.0f);
    EXPECT_TRUE(Emitting(trail));
    driver.AdvanceSeconds(0.6f);
    EXPECT_EQ(trail->Position(), (Vec3{4, 2, 2}));
    EXPECT_FALSE(Emitting(trail));
}

TEST_F(EffectsTest, TheShakeStaysNearTheOriginAndReturns)
{
    // A fixed seed makes the shake the same in each run, so the count of moved frames cannot vary
    // by chance.
    driver.Seed(7);
    driver.GetEngine().FindService<QELEffectsManger>()->Shake(0.5f, 0.2f);
    int moved = 0;
    // 24 frames of 0.02 s make 0.48 s, just inside the 0.5 s of the shake.
    for (int frame = 0; frame < 24; ++frame)
    {
        driver.StepFrame();
        Vec3 p = camera->Position();
        EXPECT_LE(std::abs(p.x), 0.2f);
        EXPECT_LE(std::abs(p.y), 0.2f);
        EXPECT_FLOAT_EQ(p.z, -10.0f);
        moved += (p.x != 0.0f || p.y != 0.0f) ? 1 : 0;
    }
    EXPECT_GT(moved, 20);
    // Brings the time to 0.58 s, past the end of the shake, when the camera must be back at
    // exactly its starting point.
    driver.AdvanceSeconds(0.1f);
    EXPECT_EQ(camera->Position(), (Vec3{0, 0, -10}));
}
