#pragma once

#include "board/IQELGameBoard.h"
#include "cards/IQELCard.h"
#include "cards/SlotHint.h"
#include "model/ContentError.h"
#include "model/IQELConversation.h"
#include "model/IQELSentence.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Vec3.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace QEL
{

class IQELTurnIndicator;

// The abstract board on the board's scene object: lays out one card per phrase (one per offered
// option of a choice) over the rail's slots, attracts the right cards to the current slot, records
// each attachment in the sentence, hides the wrong options once one is answered, has the sentence so
// far spoken, raises OnSentenceDone when it may be sent, and offers every press-and-release while
// ready as a swipe; a tap on the speaking figure or the swipe hint counts as a swipe away from the
// speaker. The concrete board sets `_conv`, `_slots` and `_turnIndicator` before Show and
// decides what a slot, an attachment and a swipe do on screen.
class QELGameBoardHelper : public Platform::Component, public IQELGameBoard
{
public:
    const SentenceDoneHandler& OnSentenceDone() const override { return _onSentenceDone; }
    void SetOnSentenceDone(SentenceDoneHandler handler) override { _onSentenceDone = std::move(handler); }
    // Raised when an attachment meets a content error of the sentence (a `next` object without the
    // chosen option): the attachment does not count, and the sentence takes no more cards.
    using ContentErrorHandler = std::function<void(const ContentError&)>;
    void SetOnContentError(ContentErrorHandler handler) { _onContentError = std::move(handler); }
    // Clears the ready and swiping states of an earlier sentence first.
    void Show(Turn turn) override;
    bool IsReady() const { return _ready; }
    // The side the sentence is shown for.
    Turn ShownTurn() const { return _turn; }
    // While ready: sends the sentence as a swipe away from the speaker would (a key's way to send).
    void Send();
    IQELTurnIndicator* GetTurnIndicator() const { return _turnIndicator.Get(); }
    // Seconds a still press on the last placed card must last to take it back (with the undo setting),
    // counted from when the press counts (after the touch filter's holdTime).
    static constexpr float UndoHold = 0.8f;
    // Takes the last placed card of the unsent sentence back among the floating cards: the sentence
    // forgets it, the cards its placing hid come back, the slots after it go out, ready is undone when
    // the sentence may no longer be sent, and the sentence so far is spoken again. False when there is
    // nothing to take back.
    bool TakeBackLast();
    // The card TakeBackLast would take back, or null.
    IQELCard* LastPlaced() const;
    // The sentence's cards that are still there, in creation order: a card its owner destroyed
    // (the spawner clearing the screen) is let go of by itself.
    std::vector<IQELCard*> GetSentenceCards() const;
    // The phrase or option `card` was made for, or null.
    PhrasePtr PhraseOf(const IQELCard* card) const
    {
        for (const auto& [phrase, c] : _cardOf)
            if (card != nullptr && c.Get() == card)
                return phrase;
        return nullptr;
    }

protected:
    Turn GetTurn() const { return _turn; }
    // Counts only for the current slot, for a card of this sentence that has not counted yet, and
    // while the sentence has not been sent.
    void OnAttached(Platform::SceneObject* goSl, Platform::SceneObject* go, const PhrasePtr& phs);
    // The card made for `ph` (the very phrase or option, not one with the same text), or null.
    Platform::SceneObject* FindCardByPhrase(const PhrasePtr& ph) const;
    // Hides the cards of `_incorrect` whose label differs from `ch`'s text, and empties it.
    void ClearIncorrectCards(const PhrasePtr& ch);
    Platform::SceneObject* GetCurrentSlot() const;
    std::shared_ptr<IQELSentence> Sentence() const;
    void Update() override;

    virtual void ShowSlot(const PhrasePtr& sphrase, Turn turn, int index, int count) = 0;
    virtual std::vector<Platform::SceneObject*> GetSlots() const = 0;
    virtual Platform::SceneObject* GetSlotAtIndex(int i) const = 0;
    virtual void AttachToSlot(Platform::SceneObject* slot, Platform::SceneObject* go,
                              const PhrasePtr& phs) = 0;
    // `dist` in screen pixels, `time` in seconds, `text` the sentence's text before any change.
    virtual void OnSwipe(Platform::Vec3 dist, float time, const std::string& text) = 0;
    virtual IQELCard* CreateCard() = 0;
    // Has the host speak the sent sentence, unless speakSentTwice is off and the last attachment has
    // just spoken the same text.
    void SpeakSent(const std::string& text);
    // The swipe hint's object, a target of tap to send; null when the board has none.
    virtual Platform::SceneObject* SwipeHintObject() const { return nullptr; }
    // Undoes AttachToSlot for a card being taken back.
    virtual void DetachFromSlot(Platform::SceneObject* slot, Platform::SceneObject* go) = 0;
    // A take-back left the sentence no longer sendable: undo what ready showed.
    virtual void OnNotReady() {}

    std::shared_ptr<IQELConversation> _conv;
    std::vector<Platform::Handle<IQELCard>> _sentenceCards; // creation order; owned by the spawner
    Platform::Handle<Platform::SceneObject> _slots;         // the rail's object, owned by the spawner
    Platform::Vec3 mouseMove;                               // pixels: the last swipe's displacement
    Platform::Vec3 mousePos;                                // pixels: the pointer at the last press
    float dragTime = 0.0f; // seconds: the press's time, then the swipe's duration
    bool _swiping = false;
    bool _onCard = false; // the press under way began on a card: a drag, never a swipe
    Turn _turn = Turn::Left;
    bool _ready = false;
    bool _sent = false; // the sentence went off: no attachment counts any more
    Platform::Handle<IQELTurnIndicator> _turnIndicator; // owned by the spawner
    std::vector<Platform::Handle<Platform::SceneObject>>
        _incorrect; // the wrong options of the current phrase

private:
    // One attachment that counted, with what it changed on the board.
    struct Placement
    {
        Platform::Handle<Platform::SceneObject> card;
        Platform::Handle<Platform::SceneObject> slot;
        bool accepted = false;                                       // the sentence took its phrase
        std::vector<Platform::Handle<Platform::SceneObject>> hidden; // cards its placing took out of play
    };

    // With `raiseAgain` false a sentence already ready is not announced once more.
    void ChangeAttraction(bool raiseAgain = true);
    std::vector<Platform::SceneObject*> CardsInPlay() const;
    // The long press that takes the last placed card back, and its ring.
    void WatchHold();
    void EndHold();
    // A quick tap, pressed on the speaking figure or the swipe hint, with tapToSend on.
    bool IsTapToSend(Platform::Vec2 release) const;
    Platform::Vec3 SwipeAway() const; // pixels
    bool Covers(const Platform::SceneObject* o, Platform::Vec2 screenPoint) const;
    std::vector<Platform::SceneObject*> GetAttractedObjects();
    void RaiseSentenceDone();
    void HideWrong(const PhrasePtr& ch,
                   const std::vector<Platform::Handle<Platform::SceneObject>>& wrong) const;

    SentenceDoneHandler _onSentenceDone;
    ContentErrorHandler _onContentError;
    // Each phrase or option with its own card.
    std::vector<std::pair<PhrasePtr, Platform::Handle<IQELCard>>> _cardOf;
    std::vector<Placement> _placed;                    // attachments that counted, in order
    Platform::Handle<Platform::SceneObject> _holdCard; // pressed for a take-back
    Platform::Handle<Platform::SceneObject> _holdRing; // a child of _holdCard
    Platform::Vec2 _holdAt;                            // pixels: where the press began
    double _holdSince = 0.0;                           // game seconds: when it began
    std::string _spokenAtAttach; // what the latest attachment of this sentence had spoken
    // The hinted slot's colour before its hint, for the cards of this board.
    std::shared_ptr<SlotHint> _slotHint = std::make_shared<SlotHint>();
};

} // namespace QEL
