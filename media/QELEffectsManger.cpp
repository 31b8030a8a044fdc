/*
 * Drives particle effects and the camera through scene objects that are set from outside and not
 * owned here. Each public call does nothing when its object is null, so a scene may leave an
 * effect out. An effect is placed and turned before it is played, so that its first particles
 * already come from the new spot. Movement over time is handed to tweens, whose callbacks run
 * after the call has returned.
 */
#include "media/QELEffectsManger.h"

#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tween.h"
#include "platform/graphics/ParticleEffect.h"

namespace QEL
{

void QELEffectsManger::Awake()
{
    GetEngine().ProvideService<QELEffectsManger>(*this);
}

void QELEffectsManger::OnDestroy()
{
    GetEngine().WithdrawService<QELEffectsManger>(*this);
}

// An object without a particle component is passed over like a null one.
void QELEffectsManger::Play(Platform::SceneObject* effect)
{
    if (effect == nullptr)
        return;
    if (auto* particles = effect->GetComponent<Platform::ParticleEffect>())
        particles->Play();
}

void QELEffectsManger::Stop(Platform::SceneObject* effect)
{
    if (effect == nullptr)
        return;
    if (auto* particles = effect->GetComponent<Platform::ParticleEffect>())
        particles->Stop();
}

void QELEffectsManger::PlayConfetti(Platform::Vec2 loc)
{
    if (_confetti == nullptr)
        return;
    _confetti->SetPosition({loc.x, loc.y, 0.0f});
    Play(_confetti);
}

void QELEffectsManger::PlayConfetti2(Platform::Vec2 loc)
{
    if (_confetti2 == nullptr)
        return;
    _confetti2->SetPosition({loc.x, loc.y, 0.0f});
    Play(_confetti2);
}

void QELEffectsManger::PlayBubbles(Platform::Vec2 loc, Turn turn)
{
    if (_bubbles == nullptr)
        return;
    _bubbles->SetActive(true);
    _bubbles->SetPosition({loc.x, loc.y, 0.0f});
    _bubbles->SetLocalEulerAngles({0.0f, turn == Turn::Left ? 90.0f : -90.0f, 0.0f});
    Play(_bubbles);
}

void QELEffectsManger::StopBubbles()
{
    if (_bubbles == nullptr)
        return;
    _bubbles->SetActive(false);
    Stop(_bubbles);
}

void QELEffectsManger::PlayTrail(Platform::SceneObject* parent, Turn d)
{
    if (_trail == nullptr || parent == nullptr)
        return;
    // The position is copied once: the trail is not attached to the parent and stays here until
    // MoveTrail moves it.
    _trail->SetPosition(parent->Position());
    _trail->SetLocalScale({1.0f, 1.0f, 1.0f});
    // The signs are the reverse of those for the bubbles: Left gives -90 here and 90 there.
    _trail->SetLocalEulerAngles({0.0f, d == Turn::Left ? -90.0f : 90.0f, 0.0f});
    Play(_trail);
}

void QELEffectsManger::MoveTrail(Platform::Vec2 target, float time, float delay, bool /*stopAtEnd*/)
{
    if (_trail == nullptr)
        return;
    // The callback keeps this copy of the pointer, so setting _trail to another object later does
    // not change which one is stopped.
    Platform::SceneObject* trail = _trail;
    Platform::Tween::MoveXY(trail, target, time)
        .Delay(delay)
        .Ease(Platform::Ease::InOutSine)
        .OnComplete([trail] { Stop(trail); });
}

void QELEffectsManger::Shake(float duration, float magnitude)
{
    Platform::SceneObject* camera = _camera;
    if (camera == nullptr)
        return;
    const Platform::Vec3 p0 = camera->Position();
    // The tweened value is ignored; the tween only serves as a clock that calls OnUpdate for
    // `duration`.
    Platform::Tween::Value(camera, 0.0f, 1.0f, duration, [](float) {})
        .Ease(Platform::Ease::Linear)
        .OnUpdate([camera, magnitude, z0 = p0.z,
                   &random = GetEngine().GetService<Platform::RandomSource>().Shared()] {
            float r1 = random.Range(-1.0f, 1.0f);
            float r2 = random.Range(-1.0f, 1.0f);
            // With a magnitude of 0.5, x and y each fall between -0.5 and 0.5, while z keeps its
            // starting depth.
            camera->SetPosition({r1 * magnitude, r2 * magnitude, z0});
        })
        .OnComplete([camera, p0] { camera->SetPosition(p0); });
}

} // namespace QEL
