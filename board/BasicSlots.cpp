#include "board/BasicSlots.h"

#include "layout/Dimensions.h"

#include "board/BasicSlot.h"
#include "cards/IQELCard.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/BuoyancyEffector2D.h"
#include "platform/physics/FixedJoint2D.h"
#include "platform/physics/Rigidbody2D.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

namespace QEL
{

using namespace Platform;

namespace
{

constexpr float DefaultSmoothing = 100.0f;

} // namespace

void BasicSlots::OnEnable()
{
    if (!_setUp)
        SetUp();
}

void BasicSlots::SetUp()
{
    _setUp = true;
    // A smoothing time of zero would divide the drive by zero: the template's value is refused.
    if (!(_smoothing > 0.0f))
    {
        Log::Warning("BasicSlots: smoothing " + std::to_string(_smoothing) + " s refused, using " +
                     std::to_string(DefaultSmoothing) + " s");
        _smoothing = DefaultSmoothing;
    }
    Object()->SetPosition({0, 0, 0});
    PlaceBase();
}

void BasicSlots::PlaceBase()
{
    if (_base == nullptr)
        return;
    Dimensions& dims = Dimensions::Of(GetEngine());
    const Vec2 size = dims.GetBaseSize();
    const Vec2 at = dims.GetBaseLocation();
    _base->SetSize(size);
    _base->SetPosition({at.x, at.y, 0});
    if (auto* collider = _base->GetComponent<BoxCollider2D>())
    {
        collider->SetSize(size);
        collider->SetOffset({0, 0});
    }
    if (auto* water = _base->GetComponent<BuoyancyEffector2D>())
    {
        const float h = dims.GetSentenceCardSize().y;
        water->SetSurfaceLevel(0.5f * h - 0.4f * h / 1.5f);
        water->SetDensity(WaterDensity * dims.GetWaterDensityScale());
    }
}

void BasicSlots::Init(int slotCount, Turn turn)
{
    _colorsFor = turn;
    _joined.clear();
    _slots.assign(static_cast<size_t>(std::max(slotCount, 0)), nullptr);
    _homes.assign(_slots.size(), Vec2{});
    _afloat.assign(_slots.size(), true);
    _sent = false;
    const Dimensions& dims = Dimensions::Of(GetEngine());
    const int perRow = dims.GetSlotsPerRow(slotCount);
    const int rows = dims.GetSlotRows(slotCount);
    for (int index = 0; index < slotCount; ++index)
    {
        BasicSlot* slot = SpawnSlot(Object());
        _slots[static_cast<size_t>(index)] = slot != nullptr ? slot->Object() : nullptr;
        if (slot == nullptr)
            continue;
        if (auto* body = slot->GetComponent<Rigidbody2D>(); body != nullptr && !_floatingGravity)
            _floatingGravity = body->GravityScale();
        PlaceSlot(*slot, index, slotCount, index / perRow >= rows - 1);
        slot->SetColor(index, turn);
    }
}

void BasicSlots::PlaceSlot(BasicSlot& slot, int index, int slotCount, bool afloat)
{
    // Slot `index` keeps its phrase, its colour and its place in what is spoken; only where it
    // stands in its row follows the sentence's direction.
    slot.Init(index, slotCount, _rightToLeft);
    const Vec3 at = slot.Object()->Position();
    _homes[static_cast<size_t>(index)] = {at.x, at.y};
    // The rows above the last have no water under them: they are held where they stand instead,
    // and the floating cards pass through them rather than shove them out of the row. A slot that
    // stays as it was is left alone: a collider set again is built again, and loses its contacts.
    const bool was = _afloat[static_cast<size_t>(index)];
    _afloat[static_cast<size_t>(index)] = afloat;
    if (afloat == was)
        return;
    if (auto* body = slot.GetComponent<Rigidbody2D>())
        body->SetGravityScale(afloat ? _floatingGravity.value_or(body->GravityScale()) : 0.0f);
    if (auto* collider = slot.GetComponent<BoxCollider2D>())
        collider->SetTrigger(!afloat);
}

void BasicSlots::Relayout()
{
    if (!_setUp)
        return;
    PlaceBase();
    if (_move)
        return;
    // The rows follow the new width: a slot may move to another row, and float or be held.
    const Dimensions& dims = Dimensions::Of(GetEngine());
    const int count = static_cast<int>(_slots.size());
    const int perRow = dims.GetSlotsPerRow(count);
    const int rows = dims.GetSlotRows(count);
    for (int index = 0; index < count; ++index)
        if (auto* slot = _slots[static_cast<size_t>(index)] != nullptr
                             ? _slots[static_cast<size_t>(index)]->GetComponent<BasicSlot>()
                             : nullptr)
            PlaceSlot(*slot, index, count, index / perRow >= rows - 1);
}

void BasicSlots::Refasten(SceneObject* slot, SceneObject* go)
{
    const bool joined = std::any_of(_joined.begin(), _joined.end(),
                                    [&](const Joined& j) { return j.slot == slot && j.card == go; });
    auto* s = slot != nullptr ? slot->GetComponent<BasicSlot>() : nullptr;
    if (!joined || s == nullptr || go == nullptr || _move)
        return;
    if (auto* joint = slot->GetComponent<FixedJoint2D>())
        joint->SetConnectedAnchor({0, -(0.5f * go->Size().y + 0.4f * slot->Size().y)});
    const Vec2 snap = s->GetSnapPoint();
    go->SetPosition({snap.x, snap.y, go->Position().z});
}

BasicSlot* BasicSlots::SpawnSlot(SceneObject* parent)
{
    SceneObject* o = Instantiate(_slotTemplate, parent, {0, 0, 0});
    return o != nullptr ? o->GetComponent<BasicSlot>() : nullptr;
}

SceneObject* BasicSlots::GetSlot(int index) const
{
    if (index < 0)
        throw std::out_of_range("BasicSlots::GetSlot: negative index " + std::to_string(index));
    return static_cast<size_t>(index) < _slots.size() ? _slots[static_cast<size_t>(index)] : nullptr;
}

void BasicSlots::Attach(SceneObject* slot, SceneObject* go)
{
    if (slot == nullptr || go == nullptr)
        return;
    auto* card = go->GetComponent<IQELCard>();
    if (auto* s = slot->GetComponent<BasicSlot>())
    {
        s->Activate();
        if (card != nullptr)
            s->SetText(card->GetText());
    }
    if (card != nullptr)
        card->HideText();

    auto* cardBody = go->GetComponent<Rigidbody2D>();
    auto* slotBody = slot->GetComponent<Rigidbody2D>();
    // Recorded before the changes below, which overwrite the values that Detach has to restore.
    _joined.push_back({slot, go, cardBody != nullptr ? cardBody->Mass() : 0.0f,
                       cardBody != nullptr ? cardBody->GravityScale() : 0.0f,
                       slotBody != nullptr ? slotBody->Mass() : 0.0f});
    if (cardBody != nullptr)
    {
        cardBody->SetGravityScale(0.0f);
        cardBody->SetMass(0.0f);
    }
    if (slotBody != nullptr)
    {
        const auto* s = slot->GetComponent<BasicSlot>();
        const float k = s != nullptr ? s->Scale() : 1.0f;
        // The mass grows with the slot's area: at scale 1.5 it is 100 * 2.25 = 225 kg.
        slotBody->SetMass(SlotMass * k * k);
    }
    if (auto* joint = slot->GetComponent<FixedJoint2D>())
    {
        joint->SetConnectedBody(cardBody);
        joint->SetAnchor({0, 0});
        // Holds the slot's centre below the card's: with a card 200 high and a slot 80 high, 100 +
        // 32 = 132 below, so the card's bottom edge overlaps the slot's top by 8.
        joint->SetConnectedAnchor({0, -(0.5f * go->Size().y + 0.4f * slot->Size().y)});
        joint->SetDampingRatio(0.5f);
        joint->SetEnabled(true);
    }
}

void BasicSlots::Detach(SceneObject* slot, SceneObject* go)
{
    // Searched from the back, so the newest record of a pair is the one used.
    auto joined = std::find_if(_joined.rbegin(), _joined.rend(),
                               [&](const Joined& j) { return j.slot == slot && j.card == go; });
    if (slot == nullptr || go == nullptr || joined == _joined.rend())
        return;
    if (auto* joint = slot->GetComponent<FixedJoint2D>())
    {
        joint->SetEnabled(false);
        joint->SetConnectedBody(nullptr);
    }
    if (auto* cardBody = go->GetComponent<Rigidbody2D>())
    {
        cardBody->SetMass(joined->cardMass);
        cardBody->SetGravityScale(joined->cardGravityScale);
    }
    if (auto* slotBody = slot->GetComponent<Rigidbody2D>())
        slotBody->SetMass(joined->slotMass);
    if (auto* s = slot->GetComponent<BasicSlot>())
    {
        const auto index = std::find(_slots.begin(), _slots.end(), slot) - _slots.begin();
        // Brings back the colour Init gave, which Activate replaced when the card was attached.
        s->SetColor(static_cast<int>(index), _colorsFor);
        s->SetText("");
    }
    // A reverse iterator's base() is one past its element, hence the step: for the record at index
    // 2, base() is at 3 and next(joined).base() is at 2.
    _joined.erase(std::next(joined).base());
}

void BasicSlots::Ready(Turn turn)
{
    StartRoutine(MoveSlots(turn, ReadyDelay));
}

Routine BasicSlots::MoveSlots(Turn turn, float delay)
{
    co_await Wait(delay);
    for (SceneObject* slot : _slots)
    {
        auto* body = slot != nullptr ? slot->GetComponent<Rigidbody2D>() : nullptr;
        if (body == nullptr)
            continue;
        body->SetType(Rigidbody2D::BodyType::Dynamic);
        const float r = static_cast<float>(GetEngine().GetService<RandomSource>().Shared().Range(500, 3000));
        body->AddForce({turn == Turn::Left ? 1200.0f : -1200.0f, r});
    }
}

void BasicSlots::SwitchTurn(Turn t, std::function<bool()> onDone)
{
    _sent = true;
    _turn = t;
    _move = true;
    _onDone = std::move(onDone);
    Invoke([this] { OnDone(); }, DoneDelay);
}

// Until the sentence is sent every slot is drawn back to its place in the row by a critically damped
// spring: the nudge of a finished sentence, the cards landing and the slots knocking into each other
// rock the row but never take it apart or off the screen, however long it is. The slots on the water
// are held across only (the water holds them up); those of the rows above, in both directions.
void BasicSlots::HoldRow(float dt)
{
    const float omega = HoldRate;
    for (size_t i = 0; i < _slots.size() && i < _homes.size(); ++i)
    {
        auto* body = _slots[i] != nullptr ? _slots[i]->GetComponent<Rigidbody2D>() : nullptr;
        if (body == nullptr || body->Type() != Rigidbody2D::BodyType::Dynamic)
            continue;
        const Vec3 p = _slots[i]->Position();
        Vec2 v = body->Velocity();
        v.x += (omega * omega * (_homes[i].x - p.x) - 2.0f * omega * v.x) * dt;
        if (!_afloat[i])
            v.y += (omega * omega * (_homes[i].y - p.y) - 2.0f * omega * v.y) * dt;
        body->SetVelocity(v);
    }
}

void BasicSlots::FixedUpdate()
{
    if (!_sent)
        HoldRow(GetEngine().GetClock().FixedDeltaTime());
    if (!_move)
        return;
    const float dt = GetEngine().GetClock().FixedDeltaTime();
    const float target = _turn == Turn::Left ? _velocity : -_velocity;
    // One step of critically damped smoothing towards the target speed, the smoother's rate
    // starting from the target itself on every step: with a long smoothing time the row gains about
    // _velocity * dt each step and keeps accelerating until OnDone.
    const float omega = 2.0f / _smoothing;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    for (SceneObject* slot : _slots)
    {
        auto* body = slot != nullptr ? slot->GetComponent<Rigidbody2D>() : nullptr;
        if (body == nullptr)
            continue;
        body->SetType(Rigidbody2D::BodyType::Dynamic);
        const Vec2 current = body->Velocity();
        const Vec2 goal{target, 0};
        const Vec2 c{current.x - goal.x, current.y - goal.y};
        const Vec2 m{(goal.x + omega * c.x) * dt, (goal.y + omega * c.y) * dt};
        Vec2 out{goal.x + (c.x + m.x) * e, goal.y + (c.y + m.y) * e};
        const float overshoot =
            (goal.x - current.x) * (out.x - goal.x) + (goal.y - current.y) * (out.y - goal.y);
        if (overshoot > 0.0f)
            out = goal;
        body->SetVelocity(out);
    }
}

void BasicSlots::OnDone()
{
    // The callback's result is not used, and IsMoving() is still true while it runs.
    if (_onDone)
        _onDone();
    _move = false;
}

} // namespace QEL
