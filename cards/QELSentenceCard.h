#pragma once

#include "cards/IQELCard.h"
#include "cards/IQELSnappable.h"
#include "cards/QELSentenceCardDef.h"
#include "cards/SlotHint.h"
#include "platform/core/Component.h"
#include "platform/core/Rgba.h"

#include <memory>
#include <optional>
#include <string>

namespace QEL
{

class Card;
class MovableChargedObject;

// The physical card of the board that carries one phrase, or one offered option, of the sentence.
// The board shows it, hands it all cards and slots and its target slot; its attraction body
// (MovableChargedObject on the same object) pulls it in and reports the attachment, which the card
// forwards through OnAttach. While it waits, a hint flashes its connector and the slot through the
// palette. Its template hands it its Card visual (`card`) and a `_connector` with an Image in a
// QELSentenceCardDef, and gives its object a box collider, a Rigidbody2D and a Draggable. Times are
// in seconds.
class QELSentenceCard : public Platform::Component, public IQELCard, public IQELSnappable
{
public:
    static constexpr float HintDelay = 5.0f; // from SetSlot to the first flash
    static constexpr float FlashTime = 0.1f; // each palette colour of a flash
    static constexpr float HintPause = 4.0f; // the slot's own colour between flashes
    static constexpr int HintCycles = 10;
    static constexpr float LargeTargetScale = 1.2f; // the collider against the drawn card, with largeTargets
    static constexpr Platform::Rgba NoColor = SlotHint::NoColor; // when no colour is remembered

    explicit QELSentenceCard(const QELSentenceCardDef& def = {});

    void Show(const PhrasePtr& ph, int index, Turn t, int max) override;
    void SetCardsAndSlots(std::vector<Platform::SceneObject*> cards) override;
    void SetSlot(Platform::SceneObject* slot) override;
    // Not supported: throws std::logic_error.
    void SetData(const std::map<std::string, std::any>& data) override;
    // Also takes the card out of play: it stops hinting, cannot be dragged and does not attach.
    void Hide() override;
    // Back in play after Hide: shown, draggable and able to attach.
    void Reveal();
    bool InPlay() const;
    // Undoes the attachment: no longer selected, free to float and to attach again (the rail lets go
    // of it first). Nothing for a card that has not attached.
    void Detach();
    // No target any more: the hint stops and the connector takes its colour from before any slot.
    void ClearSlot();
    void HideText() override;
    void ShowText() override;
    std::string GetText() const override { return _fullName; }
    Platform::SceneObject* GetSceneObject() const override { return Object(); }
    bool Selected() const override { return _isSelected; }
    void SetSelected(bool selected) { _isSelected = selected; }
    const AttachHandler& OnAttach() const override { return _onAttach; }
    void SetOnAttach(AttachHandler handler) override { _onAttach = std::move(handler); }

    // The (x, y) of the card's world position.
    Platform::Vec2 GetSnapPoint() const override;

    QEL::Card* GetCard() const { return card; }
    // The connector's colour.
    void SetColor(Platform::Rgba c);
    void HideHint();
    bool IsHinting() const;

    // Takes the card size of a screen that changed size, at the sentence's share `scale` of it; what
    // the card shows and where it is stay (the board places it).
    void Fit(float scale);

    // Row layouts, for boards that lay the cards out in rows (times and delays in seconds).
    void ShowOut(const PhrasePtr& ph, int index, Turn t, int max);
    void MoveIn(Turn t, int index, int max, float moveDelay, float moveTime);
    void SwitchTurn(Turn t, float moveDelay, float moveTime);
    void PullDown(Turn turn, int index, int max, float time, float moveDelay);

    // The colour the hinted slot had before the hint, shared by the cards given one SlotHint (a
    // board's); NoColor when none.
    Platform::Rgba SlotColor() const { return _slotHint->color; }
    void SetSlotHint(std::shared_ptr<SlotHint> hint) { _slotHint = std::move(hint); }
    // The sentence's share of the standard card size (Dimensions::GetSentenceScale), read by Show and
    // the row layouts: a long sentence's cards shrink with its slots.
    void SetScale(float scale) { _scale = scale; }
    float Scale() const { return _scale; }

    Platform::SceneObject* const _connector; // from the def
    QEL::Card* const card;                   // from the def: the visual, a child

private:
    void OnAttached(Platform::SceneObject* obj1, Platform::SceneObject* obj2);
    void ShowConnected();
    // Gives a slot caught in this card's flash its colour back, unless a card has filled it.
    void EndHintOn(Platform::SceneObject* slot);
    Platform::Routine ShowHint();
    // Has a card attached to `slot`? Then it is no longer this hint's to paint.
    bool SlotFilled(const Platform::SceneObject* slot) const;
    MovableChargedObject* Mover() const;
    static bool IsNoColor(Platform::Rgba c);

    bool _isSelected = false;
    std::string _fullName;
    AttachHandler _onAttach;
    Platform::RoutineHandle _cr;
    std::shared_ptr<SlotHint> _slotHint = std::make_shared<SlotHint>();
    float _scale = 1.0f;
    float _charge = 0.0f;                        // before the attachment set it to 0
    std::optional<Platform::Rgba> _restingColor; // the connector's before its first slot
};

} // namespace QEL
