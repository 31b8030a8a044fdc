#include "cards/MovableChargedObject.h"

#include "layout/QELSettings.h"

#include "cards/Card.h"
#include "cards/Draggable.h"
#include "cards/IQELSlot.h"
#include "cards/IQELSnappable.h"
#include "media/QELAudioManager.h"
#include "platform/base/Random.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Screen.h"
#include "platform/core/Tween.h"
#include "platform/physics/Rigidbody2D.h"

#include <cmath>

namespace QEL
{

using namespace Platform;

void MovableChargedObject::OnEnable()
{
    if (auto* draggable = GetComponent<Draggable>())
        draggable->SetOnDragDone([this](Vec3, float) { OnDragDone(); });
}

void MovableChargedObject::Update()
{
    auto* body = GetComponent<Rigidbody2D>();
    if (body == nullptr)
        return;

    // The first frame's time counts twice, as the float phase always has: it lasts about a second.
    const float dt = GetEngine().GetClock().FrameTime();
    if (initTimeDelta < 0.0001f)
    {
        initTimeDelta = dt;
        initForce = static_cast<float>(GetEngine().GetService<RandomSource>().Shared().Range(-1000, 1000));
    }
    if (initTimeDelta > FloatPhase)
    {
        ApplyForce();
    }
    else
    {
        SetDrag(*body);
        body->AddForce({0.0f, initForce});
        initTimeDelta += dt;
    }

    // Only an actual turn is undone: touching the transform would teleport the body.
    if (Object()->LocalEulerAngles() != Vec3{})
        Object()->SetLocalEulerAngles({});
    ReEnter();
}

void MovableChargedObject::ReEnter()
{
    const Screen& screen = GetEngine().GetService<Screen>();
    const Camera& camera = GetEngine().GetService<Camera>();
    const auto w = static_cast<float>(screen.Width());
    const auto h = static_cast<float>(screen.Height());
    const float top = camera.ScreenToWorld(Vec2{0, h}).y;
    const float bottom = camera.ScreenToWorld(Vec2{0, 0}).y;
    const float left = camera.ScreenToWorld(Vec2{0, 0}).x;
    const float right = camera.ScreenToWorld(Vec2{w, 0}).x;

    const Vec3 before = Object()->Position();
    Vec3 p = before;
    if (p.y > top)
        p.y -= top - 1.0f;
    if (p.y < bottom)
        p.y -= bottom - 1.0f;
    if (p.x < left && charge > 1.0f)
        p.x -= left - 1.0f;
    if (p.x > right && charge > 1.0f)
        p.x -= right - 1.0f;
    if (p != before)
        Object()->SetPosition(p);
}

void MovableChargedObject::SetDrag(Rigidbody2D& body) const
{
    if (body.LinearDrag() != Drag)
        body.SetLinearDrag(Drag);
}

void MovableChargedObject::ApplyForce()
{
    _lastForce = {};
    auto* body = GetComponent<Rigidbody2D>();
    auto* own = GetComponent<IQELSnappable>();
    if (!applyForce || _cos.empty() || body == nullptr || own == nullptr)
        return;

    const Vec2 p = own->GetSnapPoint();
    for (SceneObject* o : _cos)
    {
        if (o == Object() || o == nullptr)
            continue;
        auto* other = o->GetComponent<ChargedObject>();
        auto* snap = o->GetComponent<IQELSnappable>();
        if (other == nullptr || snap == nullptr)
            continue;

        const float q = other->GetCharge() * charge;
        const Vec2 delta = p - snap->GetSnapPoint();
        const float r = std::sqrt(delta.x * delta.x + delta.y * delta.y);
        if (r > Reach)
        {
            SetDrag(*body);
            continue;
        }
        const bool pulled = o == _attractCO && _armed && GetComponent<Draggable>() != nullptr &&
                            GetComponent<Draggable>()->IsDragging();
        if (pulled && r <= AttachDistance)
        {
            // Attached: no more forces, not even from the objects after the target.
            Collide(_attractCO);
            break;
        }
        // Two objects at one point have no direction between them: neither pushes the other,
        // instead of a force of 0 / 0.
        if (r <= MinDistance)
            continue;
        const Vec2 d = delta * (1.0f / r);
        const float f = q / (r * r);
        const Vec2 force = pulled ? d * (-2.0f * f) : d * f;
        SetDrag(*body);
        body->AddForce(force);
        _lastForce = _lastForce + force;
    }
}

void MovableChargedObject::Collide(SceneObject* goCollide)
{
    applyForce = false;
    if (auto* body = GetComponent<Rigidbody2D>())
        body->SetVelocity({0, 0});
    if (auto* draggable = GetComponent<Draggable>())
        draggable->SetEnabled(false);
    if (!_onAttached)
        return;

    attached = true;
    // An object attaches once: the handler is taken out before it runs, so whatever it does
    // cannot bring it back in.
    AttachedHandler handler = std::move(_onAttached);
    _onAttached = nullptr;
    handler(goCollide, Object());
    if (auto* snap = goCollide->GetComponent<IQELSnappable>())
        Tween::MoveXY(Object(), snap->GetSnapPoint(), GlideTime).Ease(Ease::InExpo);
}

void MovableChargedObject::OnDragDone()
{
    if (_quietRelease)
    {
        _quietRelease = false;
        return;
    }
    if (attached || !_armed || _gliding)
        return;
    auto* draggable = GetComponent<Draggable>();
    const bool tap = draggable != nullptr && draggable->LastReleaseWasTap() &&
                     GetEngine().GetService<QELSettings>().Get().tapToPlace;
    if (tap)
    {
        Place();
        return;
    }
    // A wrong card let go on or near a slot in play shakes, so that the miss shows as well as sounds.
    if (_attractCO == nullptr && NearSlotInPlay())
        if (auto* visual = GetComponentInChildren<Card>())
            visual->Shake(0.0f, ShakeTime, 1.0f);
    if (QELAudioManager* audio = GetEngine().FindService<QELAudioManager>())
        audio->Oops();
}

bool MovableChargedObject::NearSlotInPlay() const
{
    const auto* self = GetComponent<IQELSnappable>();
    if (self == nullptr)
        return false;
    const Vec2 at = self->GetSnapPoint();
    for (SceneObject* co : _cos)
    {
        // A slot shows once it is current; the later ones are still hidden.
        if (co == nullptr || co->GetComponent<IQELSlot>() == nullptr || !co->ActiveInHierarchy())
            continue;
        const auto* snap = co->GetComponent<IQELSnappable>();
        if (snap != nullptr && Vec2::Distance(snap->GetSnapPoint(), at) <= AttachDistance)
            return true;
    }
    return false;
}

void MovableChargedObject::Place()
{
    if (attached || !_armed || _gliding)
        return;
    if (_attractCO != nullptr && _onAttached)
    {
        GlideToTarget();
        return;
    }
    Wiggle();
    if (QELAudioManager* audio = GetEngine().FindService<QELAudioManager>())
        audio->Oops();
}

void MovableChargedObject::GlideToTarget()
{
    auto* snap = _attractCO->GetComponent<IQELSnappable>();
    if (snap == nullptr)
        return;
    // No forces and no dragging on the way: the glide alone brings the card in, and the attachment at
    // its end is the one a drag makes.
    _gliding = true;
    applyForce = false;
    if (auto* draggable = GetComponent<Draggable>())
        draggable->SetEnabled(false);
    if (auto* body = GetComponent<Rigidbody2D>())
        body->SetVelocity({0, 0});
    Tween::MoveXY(Object(), snap->GetSnapPoint(), TapGlideTime).Ease(Ease::OutSine).OnComplete([this] {
        _gliding = false;
        if (_armed && _attractCO != nullptr)
            Collide(_attractCO);
    });
}

void MovableChargedObject::Wiggle()
{
    // Sideways, not a turn: the frame tick undoes every turn of a card.
    const Vec3 p = Object()->Position();
    Tween::MoveXY(Object(), {p.x + WiggleStep, p.y}, WiggleTime).OnComplete([this, p] {
        Tween::MoveXY(Object(), {p.x - WiggleStep, p.y}, 2.0f * WiggleTime).OnComplete([this, p] {
            Tween::MoveXY(Object(), {p.x, p.y}, WiggleTime);
        });
    });
}

void MovableChargedObject::Disarm()
{
    _armed = false;
    _attractCO = nullptr;
    if (auto* draggable = GetComponent<Draggable>())
        draggable->SetEnabled(false);
}

void MovableChargedObject::Rearm()
{
    _armed = true;
    if (auto* draggable = GetComponent<Draggable>())
        draggable->SetEnabled(!attached && !_gliding);
}

void MovableChargedObject::Release()
{
    if (!attached)
        return;
    attached = false;
    applyForce = true;
    _gliding = false;
    const Input& input = GetEngine().GetInput();
    _quietRelease = input.PointerHeld() && input.PressedObject() == Object();
    if (auto* draggable = GetComponent<Draggable>())
        draggable->SetEnabled(_armed);
}

} // namespace QEL
