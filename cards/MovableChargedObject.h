#pragma once

#include "cards/ChargedObject.h"
#include "platform/core/Vec2.h"

#include <functional>
#include <vector>

namespace Platform
{
class Rigidbody2D;
class SceneObject;
} // namespace Platform

namespace QEL
{

class Draggable;

// The attraction body of a sentence card: a charged 2D rigid body that floats up or down at random
// for its first second, is then pushed by the inverse-square law of every object in COs (distances
// in world units between snap points, nothing beyond 12), is pulled towards AttractCO while the
// player drags it, and attaches once dragged within 3 of it. Its object also carries a
// Rigidbody2D, a Draggable and an IQELSnappable; every object in COs a ChargedObject and an
// IQELSnappable. Forces are in kg * world units / s^2, added in the frame tick.
//
// With the tapToPlace setting, a tap (see Draggable) on the card glides it onto its target and
// attaches it as a drag would; a tap on a card without a target wiggles it and says Oops.
class MovableChargedObject : public ChargedObject
{
public:
    // (target slot, own object)
    using AttachedHandler = std::function<void(Platform::SceneObject* slot, Platform::SceneObject* self)>;

    static constexpr float Drag = 10.0f;           // 1/s, the body's linear drag once it moves
    static constexpr float Reach = 12.0f;          // world units: no force from farther away
    static constexpr float AttachDistance = 3.0f;  // world units from the target's snap point
    static constexpr float GlideTime = 0.1f;       // seconds onto the snap point after attaching
    static constexpr float FloatPhase = 1.0f;      // seconds of random vertical push at the start
    static constexpr float MinDistance = 0.00001f; // world units: closer objects exert no force
    static constexpr float TapGlideTime = 0.3f;    // seconds from a tap to the attachment
    static constexpr float WiggleTime = 0.08f;     // seconds of each sideways step of a wiggle
    static constexpr float WiggleStep = 0.15f;     // world units
    static constexpr float ShakeTime = 0.45f;      // seconds of the shake of a wrong card let go on a slot

    Platform::SceneObject* AttractCO() const { return _attractCO; }
    void SetAttractCO(Platform::SceneObject* slot) { _attractCO = slot; }
    const std::vector<Platform::SceneObject*>& COs() const { return _cos; }
    void SetCOs(std::vector<Platform::SceneObject*> cos) { _cos = std::move(cos); }
    const AttachedHandler& OnAttached() const { return _onAttached; }
    void SetOnAttached(AttachedHandler handler) { _onAttached = std::move(handler); }

    // One step of the force law (see the class comment); called from the frame tick.
    void ApplyForce();
    // The sum of the forces the latest ApplyForce added to the body.
    Platform::Vec2 LastForce() const { return _lastForce; }
    bool IsAttached() const { return attached; }
    // On its way to the target after a tap or a key.
    bool IsGliding() const { return _gliding; }
    // What a tap does with tapToPlace, and a key on the focused card: glides the card onto its
    // target and attaches it as a drag would, or without a target wiggles it and says Oops. Nothing
    // for a card already attached, gliding or out of play.
    void Place();
    // A hidden card takes no part in play: no target, no dragging, no cue at a release.
    void Disarm();
    // Back in play after Disarm: it can be dragged and attach again.
    void Rearm();
    bool IsArmed() const { return _armed; }
    // Undoes an attachment: forces and dragging on again, ready to attach once more (the owner sets
    // OnAttached again). The release of a press held on the card while it lets go sounds no Oops.
    void Release();

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Collide(Platform::SceneObject* goCollide);
    void OnDragDone();
    void SetDrag(Platform::Rigidbody2D& body) const;
    void ReEnter();
    void GlideToTarget();
    void Wiggle();
    // A shown slot among the COs is within AttachDistance of this card.
    bool NearSlotInPlay() const;

    Platform::SceneObject* _attractCO = nullptr;
    std::vector<Platform::SceneObject*> _cos; // not owned: the sentence's cards and slots
    AttachedHandler _onAttached;
    float initTimeDelta = 0.0f; // seconds of the starting float phase so far
    float initForce = 0.0f;     // the vertical force of the float phase
    bool applyForce = true;
    bool attached = false;
    bool _armed = true;
    bool _gliding = false;      // on its way to the target after a tap
    bool _quietRelease = false; // the press under way began while attached: its release is no miss
    Platform::Vec2 _lastForce;
};

} // namespace QEL
