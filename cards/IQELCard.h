#pragma once

#include "model/IQELPhrase.h"
#include "model/Turn.h"

#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Platform
{
class SceneObject;
}

namespace QEL
{

// A card of the board, as the board and the slot rail see it. Cards and slots are handed around as
// scene objects; the component that implements this is looked up on them.
class IQELCard
{
public:
    // (slot, card): the slot's scene object first.
    using AttachHandler = std::function<void(Platform::SceneObject* slot, Platform::SceneObject* card)>;

    virtual ~IQELCard() = default;

    // Lays the card out for `ph`, the card of phrase `index` of a sentence of `max` phrases, for side
    // `t`; it starts as selected when `ph` already is.
    virtual void Show(const PhrasePtr& ph, int index, Turn t, int max) = 0;
    // The scene objects of all cards and all slots of the sentence: the card's attraction acts with them.
    virtual void SetCardsAndSlots(std::vector<Platform::SceneObject*> cards) = 0;
    // The slot the card is now attracted to: the card takes its colour and starts its hint.
    virtual void SetSlot(Platform::SceneObject* slot) = 0;
    virtual void SetData(const std::map<std::string, std::any>& data) = 0;
    // Hides the card; it stays in the scene but leaves play: it stops hinting, cannot be dragged and
    // does not attach.
    virtual void Hide() = 0;
    virtual void HideText() = 0;
    virtual void ShowText() = 0;
    // The full text of the card's phrase, as passed to Show.
    virtual std::string GetText() const = 0;
    virtual Platform::SceneObject* GetSceneObject() const = 0;
    // True once the card has attached to a slot, or when its phrase was already selected at Show.
    virtual bool Selected() const = 0;
    // Invoked once, when the card attaches to the slot it is attracted to.
    virtual const AttachHandler& OnAttach() const = 0;
    virtual void SetOnAttach(AttachHandler handler) = 0;
};

} // namespace QEL
