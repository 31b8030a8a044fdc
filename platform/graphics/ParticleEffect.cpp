#include "platform/graphics/ParticleEffect.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Platform
{

float ParticleEffect::Particle::Alpha(const Settings& s) const
{
    float fade = std::max(s.fadeOut, 1e-6f) * lifetime;
    float left = lifetime - age;
    return color.a * std::clamp(left / fade, 0.0f, 1.0f);
}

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
        p.velocity = (p.velocity + _settings.gravity * dt) * damping;
        p.position = p.position + p.velocity * dt;
        p.angle += p.spin * dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!_emitting)
        return;
    float step = dt;
    if (!_settings.loop)
        step = std::min(dt, std::max(_settings.duration - _cycleTime, 0.0f));
    _owed += std::max(_settings.rate, 0.0f) * step;
    int count = static_cast<int>(_owed);
    _owed -= static_cast<float>(count);
    Emit(count);

    _cycleTime += dt;
    if (_cycleTime >= _settings.duration)
    {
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
        float angle = everyWay ? _random.Range(-std::numbers::pi_v<float>, std::numbers::pi_v<float>)
                               : base + _random.Range(-halfSpread, halfSpread);
        float speed = _random.Range(_settings.speedMin, _settings.speedMax);
        Particle p;
        if (_settings.emitRadius > 0.0f)
        {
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
            int index = _random.Range(0, static_cast<int>(_settings.colors.size()));
            p.color = _settings.colors[static_cast<std::size_t>(index)];
        }
        _particles.push_back(p);
    }
}

} // namespace Platform
