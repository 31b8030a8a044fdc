#pragma once

#include "platform/base/Random.h"
#include "platform/core/Rgba.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/graphics/Drawable.h"

#include <cstdint>
#include <vector>

namespace Platform
{

// A particle effect on its scene object: bursts and continuous emission from the object's world
// position, in the direction of its local `direction` turned with the object (a stream along
// local z, turned 90 degrees about y, runs along world x). Particles live in world space, fall
// with gravity, fade out at the end of their lives, and are drawn by the renderer as squares or
// discs after the object's parent and before its children.
class ParticleEffect : public Drawable
{
public:
    enum class Shape
    {
        Square,
        Disc
    };

    struct Settings
    {
        float duration = 1.0f; // seconds of one emission cycle
        bool loop = true;      // cycles repeat until Stop()
        float rate = 10.0f;    // particles per second while emitting
        int burst = 0;         // particles at the start of each cycle
        float lifetimeMin = 1.0f;
        float lifetimeMax = 1.0f; // seconds
        float speedMin = 1.0f;
        float speedMax = 1.0f;            // world units per second
        Vec3 direction{0.0f, 1.0f, 0.0f}; // local
        float spread = 0.0f;              // full cone angle in degrees; 360 for every direction
        float emitRadius = 0.0f;          // particles start within a disc of this radius
        Vec2 gravity;                     // world units per second squared
        float drag = 0.0f;                // per second
        float sizeStart = 0.1f;
        float sizeEnd = 0.1f;             // world units
        float spinMax = 0.0f;             // degrees per second, drawn from -spinMax..spinMax
        std::vector<Rgba> colors{Rgba{}}; // each particle takes one at random
        float fadeOut = 0.25f;            // last fraction of a life over which alpha falls to 0
        Shape shape = Shape::Square;
        int maxParticles = 1000;
        bool playOnAwake = false;
        std::uint32_t seed = 1; // the same seed gives the same particles
    };

    struct Particle
    {
        Vec2 position; // world
        Vec2 velocity;
        float age = 0.0f;
        float lifetime = 1.0f;
        float angle = 0.0f; // degrees
        float spin = 0.0f;
        Rgba color;
        float Size(const Settings& s) const
        {
            return s.sizeStart + (s.sizeEnd - s.sizeStart) * (age / lifetime);
        }
        float Alpha(const Settings& s) const;
    };

    ParticleEffect() = default;
    explicit ParticleEffect(Settings settings);

    Settings& GetSettings() { return _settings; }
    const Settings& GetSettings() const { return _settings; }

    // Starts a new emission cycle (with its burst); again while playing restarts the cycle.
    void Play();
    // Ends emission; living particles play out unless clear is set.
    void Stop(bool clear = false);
    void Clear() { _particles.clear(); }
    bool IsEmitting() const { return _emitting; }
    // Emitting, or particles still alive.
    bool IsAlive() const { return _emitting || !_particles.empty(); }
    const std::vector<Particle>& Particles() const { return _particles; }

    // Advances the effect by dt seconds; Update calls it with the frame time.
    void Simulate(float dt);

    ScreenRect Bounds(const Painter& painter, const Placement& at) const override;
    // All particles in one draw call.
    void Draw(Painter& painter, const Placement& at) const override;

protected:
    void Awake() override;
    void Update() override;

private:
    void Emit(int count);

    Settings _settings;
    std::vector<Particle> _particles;
    Random _random{1};
    bool _emitting = false;
    float _cycleTime = 0.0f;
    float _owed = 0.0f; // fraction of a particle carried to the next step
};

} // namespace Platform
