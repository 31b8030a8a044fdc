#pragma once

#include "board/QELFloatingBlocksDef.h"
#include "board/QELGameBoardHelper.h"

namespace QEL
{

class IQELSlots;
class QELApplause;
class QELSwipeHint;

// The game board: the sentence's cards float over the slot rail's water and are pulled to their
// slots. For every sentence Init spawns the turn indicator, the rail and the swipe hint through the
// QELSpawner on the same object; when the sentence is ready it releases bubbles at the speaker's
// bottom corner, nudges the rail and shows the hint; a swipe away from the speaker sends the sentence.
// The applause to show at a right answer comes in its QELFloatingBlocksDef.
class QELFloatingBlocks : public QELGameBoardHelper
{
public:
    static constexpr float LiftTime = 0.3f;   // seconds of a taken-back card's rise from its slot
    static constexpr float LiftHeight = 2.0f; // card heights
    // A sentence reads right to left when its text does: the first strong character of its phrases'
    // texts, a choice's first option standing for it. Its slots, and its row in the history, run so.
    static bool ReadsRightToLeft(const IQELSentence& sentence);
    explicit QELFloatingBlocks(const QELFloatingBlocksDef& def = {});

    const TurnHandler& OnTurnBegin() const override { return _onTurnBegin; }
    void SetOnTurnBegin(TurnHandler handler) override { _onTurnBegin = std::move(handler); }
    const TurnHandler& OnTurnEnd() const override { return _onTurnEnd; }
    void SetOnTurnEnd(TurnHandler handler) override { _onTurnEnd = std::move(handler); }
    void Init(std::shared_ptr<IQELConversation> conv, Turn turn) override;
    // Lays the sentence out as the board core does, then brings the figures in front of its cards.
    void Show(Turn turn) override;
    IQELSlots* Rail() const;
    QELSwipeHint* SwipeHint() const { return _swipeHint.Get(); }

protected:
    void ShowSlot(const PhrasePtr& sphrase, Turn turn, int index, int count) override;
    std::vector<Platform::SceneObject*> GetSlots() const override;
    Platform::SceneObject* GetSlotAtIndex(int i) const override;
    void AttachToSlot(Platform::SceneObject* slot, Platform::SceneObject* go, const PhrasePtr& phs) override;
    void OnSwipe(Platform::Vec3 dist, float time, const std::string& stext) override;
    IQELCard* CreateCard() override;
    Platform::SceneObject* SwipeHintObject() const override;
    // The rail lets go of the card, which rises clear of its slot among the floating cards.
    void DetachFromSlot(Platform::SceneObject* slot, Platform::SceneObject* go) override;
    // The hint and the bubbles go.
    void OnNotReady() override;
    // The sentence on screen laid out for the new size: its cards sized again, the slots placed
    // again with their attached cards, and every floating card brought inside the walls. A sentence
    // already sent drives off as it was, over the water placed again.
    void OnScreenResized() override;

private:
    void OnReady(Turn turn);
    // Draw order: the cards, then the figures and their speech bubble (which the speaker taps) and the
    // swipe hint, so that no floating card hides them.
    void BringFiguresToFront();
    // Moves a floating card whose rectangle crosses the walls, the top or the bottom back inside.
    void BringInside(Platform::SceneObject* card) const;

    Platform::Handle<QELApplause> _applause; // not owned; may be empty
    TurnHandler _onTurnBegin;
    TurnHandler _onTurnEnd;
    Platform::Handle<QELSwipeHint> _swipeHint; // spawned by Init, owned by the spawner
};

} // namespace QEL
