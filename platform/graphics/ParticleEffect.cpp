/*
 * Keeps short-lived particles in one list, emits them and draws them. Update passes the frame time
 * to Simulate, which ages and moves the living, drops the expired and then has Emit append new
 * ones; Play calls Emit too, for the opening burst. Emit reads the object's transform, and from
 * then on a particle moves in world space without it. Bounds and Draw read the list and leave it
 * unchanged.
 */
#include "platform/graphics/ParticleEffect.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Platform
{

float ParticleEffect::Particle::Alpha(const Settings& s) const
{
    // The floor on fadeOut avoids a division by zero. With lifetime 2 and fadeOut 0.25 the fade
    // lasts 0.5 s, so age 1.75 gives half of color.a.
    float fade = std::max(s.fadeOut, 1e-6f) * lifetime;
    float left = lifetime - age;
    return color.a * std::clamp(left / fade, 0.0f, 1.0f);
}

// The seed comes from _settings because the parameter has been moved from by then, so _settings
// must stay declared before _random.
ParticleEffect::ParticleEffect(Settings settings) : _settings(std::move(settings)), _random(_settings.seed) {}

void ParticleEffect::Awake()
{
    if (_settings.playOnAwake)
        Play();
}

void ParticleEffect::Play()
{
    _emitting = true;
    _cycleTime = 0.0f;
    _owed = 0.0f;
    Emit(_settings.burst);
}

void ParticleEffect::Stop(bool clear)
{
    _emitting = false;
    if (clear)
        _particles.clear();
}

void ParticleEffect::Update()
{
    Simulate(GetEngine().GetClock().FrameTime());
}

void ParticleEffect::Simulate(float dt)
{
    if (dt <= 0.0f)
        return;

    // Age and move first, so a particle born in this step starts where it was emitted.
    float damping = 1.0f / (1.0f + dt * std::max(_settings.drag, 0.0f));
    for (Particle& p : _particles)
    {
        p.age += dt;
        // The divisor 1 + dt * drag keeps the factor above 0, so a long step cannot reverse the
        // velocity: drag 2 over 0.5 s halves it.
        p.velocity = (p.velocity + _settings.gravity * dt) * damping;
        p.position = p.position + p.velocity * dt;
        p.angle += p.spin * dt;
    }
    // Erasing before emission frees places under maxParticles for this step's newborns.
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!_emitting)
        return;
    float step = dt;
    // A single cycle emits just for its remaining time: duration 1, _cycleTime 0.9 and dt 0.25
    // count 0.1 s.
    if (!_settings.loop)
        step = std::min(dt, std::max(_settings.duration - _cycleTime, 0.0f));
    // At rate 10 a step of 0.25 s owes 2.5: two go to Emit and 0.5 waits. Particles refused by the
    // cap are not owed again.
    _owed += std::max(_settings.rate, 0.0f) * step;
    int count = static_cast<int>(_owed);
    _owed -= static_cast<float>(count);
    Emit(count);

    _cycleTime += dt;
    if (_cycleTime >= _settings.duration)
    {
        // The duration test keeps zero out of fmod. The overshoot carries over, but a step across
        // several cycles gives one burst: 3.2 with duration 1 leaves 0.2.
        if (_settings.loop && _settings.duration > 0.0f)
        {
            _cycleTime = std::fmod(_cycleTime, _settings.duration);
            Emit(_settings.burst);
        }
        else
            _emitting = false;
    }
}

void ParticleEffect::Emit(int count)
{
    // Negative when maxParticles was lowered below the number alive.
    count = std::min(count, _settings.maxParticles - static_cast<int>(_particles.size()));
    if (count <= 0)
        return;

    Affine3 toWorld = Object()->LocalToWorld();
    Vec3 origin = toWorld.TransformPoint({});
    Vec3 axis = toWorld.TransformVector(_settings.direction);
    float length = std::hypot(axis.x, axis.y);
    // A stream that points straight at the camera has no direction on screen: it goes every way.
    bool everyWay = length < 1e-4f || _settings.spread >= 360.0f;
    float base = std::atan2(axis.y, axis.x);
    float halfSpread = std::clamp(_settings.spread, 0.0f, 360.0f) * 0.5f * std::numbers::pi_v<float> / 180.0f;

    for (int i = 0; i < count; ++i)
    {
        // The order of the random draws is part of the result: moving or adding one changes what a
        // seed produces.
        float angle = everyWay ? _random.Range(-std::numbers::pi_v<float>, std::numbers::pi_v<float>)
                               : base + _random.Range(-halfSpread, halfSpread);
        float speed = _random.Range(_settings.speedMin, _settings.speedMax);
        Particle p;
        if (_settings.emitRadius > 0.0f)
        {
            // The square root spreads starts evenly over the area: a draw of 0.25 gives half the
            // radius, which encloses a quarter of the disc.
            float r = _settings.emitRadius * std::sqrt(_random.Range(0.0f, 1.0f));
            float a = _random.Range(-std::numbers::pi_v<float>, std::numbers::pi_v<float>);
            p.position = {origin.x + r * std::cos(a), origin.y + r * std::sin(a)};
        }
        else
            p.position = origin.XY();
        p.velocity = Vec2{std::cos(angle), std::sin(angle)} * speed;
        p.lifetime = std::max(_random.Range(_settings.lifetimeMin, _settings.lifetimeMax), 1e-3f);
        p.angle = _random.Range(0.0f, 360.0f);
        p.spin = _random.Range(-_settings.spinMax, _settings.spinMax);
        if (!_settings.colors.empty())
        {
            // Relies on the integer Range excluding its upper bound, as size() is no valid index.
            int index = _random.Range(0, static_cast<int>(_settings.colors.size()));
            p.color = _settings.colors[static_cast<std::size_t>(index)];
        }
        _particles.push_back(p);
    }
}

namespace
{

// A square's corners lie at half the diagonal; a disc's rim at half the size. In world units.
float ReachOf(const ParticleEffect::Particle& p, const ParticleEffect::Settings& s)
{
    return p.Size(s) * (s.shape == ParticleEffect::Shape::Disc ? 1.0f : std::numbers::sqrt2_v<float>)*0.5f;
}

} // namespace

ScreenRect ParticleEffect::Bounds(const Painter& painter, const Placement& /*at*/) const
{
    ScreenRect box;
    float reach = 0.0f;
    for (const Particle& p : _particles)
    {
        box.Include(painter.WorldToScreen({p.position.x, p.position.y, 0.0f}));
        reach = std::max(reach, ReachOf(p, _settings));
    }
    // The largest reach, applied around all centres, covers each particle at any angle.
    box.Inflate(reach * painter.PixelsPerUnit());
    return box;
}

void ParticleEffect::Draw(Painter& painter, const Placement& /*at*/) const
{
    if (_particles.empty())
        return;
    const Settings& s = _settings;
    const int sides = s.shape == Shape::Disc ? 10 : 4;
    const float startAngle = s.shape == Shape::Disc ? 0.0f : 45.0f;
    const float ppu = painter.PixelsPerUnit();

    // A fan of `sides` triangles per particle.
    std::vector<Painter::Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(_particles.size() * static_cast<std::size_t>(sides + 1));
    indices.reserve(_particles.size() * static_cast<std::size_t>(sides * 3));
    for (const Particle& p : _particles)
    {
        Rgba color{p.color.r, p.color.g, p.color.b, p.Alpha(s)};
        // Alpha below about 0.002 rounds to 0 of 255 and adds no triangles.
        if (std::lround(std::clamp(color.a, 0.0f, 1.0f) * 255.0f) == 0)
            continue;
        float radius = ReachOf(p, s) * ppu;
        int centre = static_cast<int>(vertices.size());
        Vec2 c = painter.WorldToScreen({p.position.x, p.position.y, 0.0f});
        vertices.push_back({c, color});
        for (int k = 0; k < sides; ++k)
        {
            float a = (p.angle + startAngle + 360.0f * static_cast<float>(k) / static_cast<float>(sides)) *
                      std::numbers::pi_v<float> / 180.0f;
            vertices.push_back({{c.x + std::cos(a) * radius, c.y + std::sin(a) * radius}, color});
            indices.push_back(centre);
            indices.push_back(centre + 1 + k);
            // The remainder closes the fan: with 4 sides, k = 3 joins the last corner to the
            // first.
            indices.push_back(centre + 1 + (k + 1) % sides);
        }
    }
    painter.Triangles(vertices, indices);
}

} // namespace Platform
