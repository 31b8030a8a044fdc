#pragma once

#include "model/Turn.h"
#include "platform/core/Component.h"
#include "platform/core/Vec2.h"

namespace Platform
{
class SceneObject;
}

namespace QEL
{

// Places, turns, starts and stops the scene's particle effects (confetti, the turn bubbles, a trail)
// and shakes the camera. The effect objects are the scene's; the game scene sets them before the
// component wakes; once awake it is its engine's effects manager:
// GetEngine().FindService<QELEffectsManger>(). (The class name is the one the rest of the game
// knows it by.)
class QELEffectsManger : public Platform::Component
{
public:
    void PlayConfetti(Platform::Vec2 loc);
    void PlayConfetti2(Platform::Vec2 loc);
    // Bubbles rise from the side whose turn it is: turned (0, 90, 0) for Left, (0, -90, 0) for Right.
    void PlayBubbles(Platform::Vec2 loc, Turn turn);
    void StopBubbles();
    void PlayTrail(Platform::SceneObject* parent, Turn d);
    // The trail stops emitting when it arrives, whatever stopAtEnd says.
    void MoveTrail(Platform::Vec2 target, float time, float delay, bool stopAtEnd);
    // The camera jumps each frame to a random point within `magnitude` of the world origin, then
    // returns to where it was.
    void Shake(float duration, float magnitude);

    Platform::SceneObject* _confetti = nullptr; // not owned: objects of the scene
    Platform::SceneObject* _confetti2 = nullptr;
    Platform::SceneObject* _bubbles = nullptr;
    Platform::SceneObject* _trail = nullptr;
    Platform::SceneObject* _camera = nullptr;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static void Play(Platform::SceneObject* effect);
    static void Stop(Platform::SceneObject* effect);
};

} // namespace QEL
