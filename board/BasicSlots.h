#pragma once

#include "board/IQELSlots.h"
#include "platform/core/Component.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Routine.h"

#include <functional>
#include <optional>
#include <vector>

namespace QEL
{

class BasicSlot;

// The slot rail: a row of slots floating on a band of water along the bottom of the screen. Cards
// are welded onto their slots; once the sentence may be sent the slots get a push, and when it is
// sent the whole row is driven sideways off the screen, reporting the end of the motion 4 s later.
// Its template sets `_slotTemplate` and `_base` (a box collider with a buoyancy effector).
class BasicSlots : public Platform::Component, public IQELSlots
{
public:
    static constexpr float DoneDelay = 4.0f;      // seconds from SwitchTurn to onDone
    static constexpr float ReadyDelay = 0.5f;     // seconds from Ready to the push
    static constexpr float WaterDensity = 200.0f; // kilograms per square world unit
    static constexpr float SlotMass = 100.0f;     // kilograms, once a card is welded on
    static constexpr float HoldRate = 6.0f;       // radians per second: how fast a slot returns to its place

    void Init(int slotCount, Turn turn) override;
    // A right-to-left sentence's slots run from the right in each row: slot 0 on the right. Set before
    // Init.
    void SetRightToLeft(bool rightToLeft) { _rightToLeft = rightToLeft; }
    // Null when `index` is at or past the end; a negative index throws std::out_of_range.
    Platform::SceneObject* GetSlot(int index) const override;
    void SwitchTurn(Turn t, std::function<bool()> onDone) override;
    std::vector<Platform::SceneObject*> GetSlots() const override { return _slots; }
    void Attach(Platform::SceneObject* slot, Platform::SceneObject* go) override;
    void Detach(Platform::SceneObject* slot, Platform::SceneObject* go) override;
    void Ready(Turn turn) override;
    // A copy of the slot template at the world origin under `parent`.
    BasicSlot* SpawnSlot(Platform::SceneObject* parent);
    bool IsMoving() const { return _move; }
    // For a screen that changed size: the water band, and unless the row is driving off its slots,
    // placed again.
    void Relayout();
    // Puts an attached card (sized for the new screen already) back onto its slot after Relayout.
    void Refasten(Platform::SceneObject* slot, Platform::SceneObject* go);

    Platform::ObjectTemplate _slotTemplate;
    Platform::SceneObject* _base = nullptr; // the water band, a child of the rail
    float _velocity = 5000.0f;              // world units per second: the drive's target speed
    float _smoothing = 100.0f;              // seconds: the drive's smoothing time; must be > 0

protected:
    void OnEnable() override;
    void FixedUpdate() override;

private:
    // A card's body and its slot's mass before Attach, for Detach.
    struct Joined
    {
        Platform::SceneObject* slot = nullptr; // of _slots
        Platform::SceneObject* card = nullptr; // compared only, never dereferenced
        float cardMass = 0.0f;                 // kilograms
        float cardGravityScale = 0.0f;
        float slotMass = 0.0f; // kilograms
    };

    void SetUp();
    void PlaceBase();
    // Places slot `index` of slotCount in its row, as a floating slot (the last row) or a held one.
    void PlaceSlot(BasicSlot& slot, int index, int slotCount, bool afloat);
    void OnDone();
    void HoldRow(float dt); // dt in seconds
    Platform::Routine MoveSlots(Turn turn, float delay);

    std::vector<Platform::SceneObject*> _slots; // index 0 first; objects of the rail's own tree
    bool _move = false;
    Turn _turn = Turn::Left;
    std::function<bool()> _onDone;
    bool _setUp = false;
    bool _rightToLeft = false;
    std::vector<Joined> _joined;
    Turn _colorsFor = Turn::Left;          // the side Init coloured the slots for
    std::vector<Platform::Vec2> _homes;    // world: each slot's place in the row, from Init
    std::optional<float> _floatingGravity; // the template's gravity scale of a slot afloat
    std::vector<bool> _afloat;             // the slot is in the last row, on the water
    bool _sent = false;                    // SwitchTurn has come: the row is let go
};

} // namespace QEL
