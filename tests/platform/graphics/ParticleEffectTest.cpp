/*
 * Checks the particle effect against numbers worked out from its settings: counts, ages, speeds
 * and flight under gravity. Play puts a burst out at once, before any frame is stepped, so birth
 * values can be read straight after it; stepping the driver then moves the particles and lets them
 * die. Burst supplies one-shot settings that several tests use or adjust.
 */
#include "platform/graphics/ParticleEffect.h"

#include "platform/core/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Platform;

namespace
{

ParticleEffect::Settings Burst()
{
    ParticleEffect::Settings s;
    s.loop = false;
    s.duration = 0.1f;
    // With no rate and no loop, the 30 particles of the burst are the whole output, so counts can
    // be compared exactly.
    s.rate = 0.0f;
    s.burst = 30;
    s.lifetimeMin = 1.0f;
    s.lifetimeMax = 1.5f;
    s.speedMin = 2.0f;
    s.speedMax = 4.0f;
    s.spread = 360.0f;
    s.gravity = {0.0f, -5.0f};
    return s;
}

} // namespace

TEST(ParticleEffect, BurstSpawnsMovesWithGravityAndDies)
{
    HeadlessDriver driver;
    SceneObject* object = driver.GetScene().CreateObject("confetti");
    object->SetPosition({1.0f, 2.0f, 0.0f});
    auto& effect = object->AddComponent<ParticleEffect>(Burst());
    EXPECT_FALSE(effect.IsAlive());

    effect.Play();
    ASSERT_EQ(effect.Particles().size(), 30u);
    // A copy, since the effect's own list changes as frames pass. The later comparison by index
    // relies on the order staying put while no particle dies.
    std::vector<ParticleEffect::Particle> born = effect.Particles();
    for (const auto& p : born)
    {
        EXPECT_FLOAT_EQ(p.position.x, 1.0f);
        EXPECT_FLOAT_EQ(p.position.y, 2.0f);
        float speed = std::hypot(p.velocity.x, p.velocity.y);
        EXPECT_GE(speed, 2.0f - 1e-4f);
        EXPECT_LE(speed, 4.0f + 1e-4f);
    }

    // Half a second of frames: each particle has fallen by its gravity and kept its x speed.
    driver.AdvanceSeconds(0.5f);
    float t = static_cast<float>(driver.GetClock().Time());
    ASSERT_EQ(effect.Particles().size(), 30u);
    // At t = 0.5 the y velocity has dropped by 2.5 and the height by 0.625; steps of 1/60 s add
    // 2.5 * t / 60, about 0.02, half of what the tolerance allows.
    for (std::size_t i = 0; i < born.size(); ++i)
    {
        const auto& p = effect.Particles()[i];
        EXPECT_NEAR(p.velocity.x, born[i].velocity.x, 1e-4f);
        EXPECT_NEAR(p.velocity.y, born[i].velocity.y - 5.0f * t, 1e-3f);
        EXPECT_NEAR(p.position.x, 1.0f + born[i].velocity.x * t, 1e-3f);
        // Semi-implicit steps fall a little further than the exact parabola: within a frame's worth.
        EXPECT_NEAR(p.position.y, 2.0f + born[i].velocity.y * t - 2.5f * t * t, 5.0f * t / 60.0f + 1e-3f);
    }
    EXPECT_FALSE(effect.IsEmitting()) << "a burst emits once";

    // 0.5 s and 1.1 s make 1.6 s, past the longest lifetime of 1.5 s.
    driver.AdvanceSeconds(1.1f);
    EXPECT_TRUE(effect.Particles().empty()) << "every particle outlived its 1.5 s at most";
    EXPECT_FALSE(effect.IsAlive());
}

TEST(ParticleEffect, EmissionFollowsTheObjectsTurnAboutY)
{
    // Bubbles stream along local z; turned about y they run sideways across the screen.
    struct Case
    {
        float yAngle;
        float sign;
    };
    for (Case c : {Case{90.0f, 1.0f}, Case{-90.0f, -1.0f}})
    {
        HeadlessDriver driver;
        SceneObject* object = driver.GetScene().CreateObject("bubbles");
        object->SetLocalEulerAngles({0.0f, c.yAngle, 0.0f});
        ParticleEffect::Settings s = Burst();
        s.direction = {0.0f, 0.0f, 1.0f};
        s.spread = 20.0f;
        auto& effect = object->AddComponent<ParticleEffect>(s);
        effect.Play();
        for (const auto& p : effect.Particles())
        {
            EXPECT_GT(p.velocity.x * c.sign, 0.0f) << c.yAngle;
            // The spread of 20 is the full angle, 10 to each side, with 0.01 for rounding. The
            // sign folds the -90 case onto the +90 one. No frame has been stepped, so gravity has
            // not bent the velocities.
            EXPECT_LT(std::fabs(std::atan2(p.velocity.y, p.velocity.x * c.sign)), 10.01f * M_PI / 180.0f);
        }
    }
}

TEST(ParticleEffect, ContinuousEmissionRunsUntilStopped)
{
    HeadlessDriver driver;
    ParticleEffect::Settings s;
    s.rate = 50.0f;
    // Longer than the 3 s of the test, so none dies and the count is the emission: 50 a second for
    // 2 s gives 100.
    s.lifetimeMin = s.lifetimeMax = 10.0f;
    auto& effect = driver.GetScene().CreateObject("trail")->AddComponent<ParticleEffect>(s);
    effect.Play();
    driver.AdvanceSeconds(2.0f);
    EXPECT_NEAR(static_cast<double>(effect.Particles().size()), 100.0, 2.0);
    EXPECT_TRUE(effect.IsEmitting()) << "a looping effect goes on past its duration";

    effect.Stop();
    std::size_t count = effect.Particles().size();
    driver.AdvanceSeconds(1.0f);
    EXPECT_EQ(effect.Particles().size(), count) << "stopped: no new particles, the old ones live on";
    effect.Stop(true);
    EXPECT_TRUE(effect.Particles().empty());
}

TEST(ParticleEffect, InactiveObjectDoesNotAdvance)
{
    HeadlessDriver driver;
    SceneObject* object = driver.GetScene().CreateObject("bubbles");
    auto& effect = object->AddComponent<ParticleEffect>(Burst());
    effect.Play();
    object->SetActive(false);
    // Twice the longest lifetime: had the particles aged, none would be left.
    driver.AdvanceSeconds(3.0f);
    EXPECT_EQ(effect.Particles().size(), 30u);
}

// Neither effect sets a seed, so both use the same default. b plays after a and must still get
// equal velocities, so the two cannot draw from one running generator.
TEST(ParticleEffect, SameSeedSameParticles)
{
    HeadlessDriver driver;
    auto& a = driver.GetScene().CreateObject("a")->AddComponent<ParticleEffect>(Burst());
    auto& b = driver.GetScene().CreateObject("b")->AddComponent<ParticleEffect>(Burst());
    a.Play();
    b.Play();
    ASSERT_EQ(a.Particles().size(), b.Particles().size());
    for (std::size_t i = 0; i < a.Particles().size(); ++i)
        EXPECT_EQ(a.Particles()[i].velocity, b.Particles()[i].velocity);
}
