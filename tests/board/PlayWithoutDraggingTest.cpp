/*
 * Checks the ways of playing that need no dragging, and the settings around them. A test deals a
 * sentence with Play, acts through the simulated pointer and reads the table's records of
 * messages, speech and begun turns; where cards are to be moved, 1.2 s pass first. The sound
 * volume tells which sound came last: 0.5 for the wood tap, 0.4 for Oops, 0.15 for the water push.
 * Settings go in before Play, except for the touch filters, which are set on a board already
 * dealt.
 */
#include "BoardTable.h"
#include "layout/QELSettings.h"

#include "board/BasicTurnIndicator.h"
#include "platform/physics/BoxCollider2D.h"

#include <gtest/gtest.h>

using namespace QEL;
using namespace Platform;

namespace
{

const std::string kTeaOrCoffee =
    R"([{"sentence":[{"text":"I","symbolId":"i"},{"choices":[{"text":"tea"},{"text":"coffee"}]}]}])";

// Taps the card where it floats now, and lets the glide end.
void TapCard(BoardTable& t, QELSentenceCard* c)
{
    t.driver.Tap(t.ScreenPoint(c->GetSnapPoint()));
    t.driver.AdvanceSeconds(0.6f);
}

// Applies one change to default settings. The parameter is a plain function pointer, so a lambda
// passed here must capture nothing.
PlaySettings With(void (*change)(PlaySettings&))
{
    PlaySettings s;
    change(s);
    return s;
}

// The indicator is looked up below the board object and used unchecked, so a sentence must be on
// the board when this is called.
Vec2 FigurePoint(BoardTable& t, Turn side)
{
    auto* indicator = t.boardObject->GetComponentInChildren<BasicTurnIndicator>(true);
    return t.driver.ScreenPointOf(indicator->GetFigure(side)->Position());
}

} // namespace

TEST(PlayWithoutDraggingTest, ATapOnTheAttractedCardPlacesItWithTheMessagesAndSoundsOfADrag)
{
    // The host is one per process: the dragged board plays out before the tapped one is made.
    std::vector<std::string> draggedMessages;
    {
        BoardTable dragged;
        dragged.Play(kTeaOrCoffee);
        dragged.driver.AdvanceSeconds(1.2f);
        dragged.Attach(dragged.Card("I"));
        draggedMessages = dragged.messages;
    }
    BoardTable tapped;
    tapped.Play(kTeaOrCoffee);
    tapped.driver.AdvanceSeconds(1.2f);
    // A starting value of 1.0 makes the later reading of 0.5 proof that the tap itself made the
    // sound.
    tapped.sound->SetVolume(1.0f);
    TapCard(tapped, tapped.Card("I"));

    EXPECT_EQ(tapped.messages, draggedMessages);
    EXPECT_TRUE(tapped.Card("I")->Selected());
    EXPECT_EQ(tapped.sound->Volume(), 0.5f) << "the wood tap, not Oops";
    // With "I" placed the sentence has moved on, so the choice is now drawn to slot 1.
    EXPECT_EQ(BoardTable::Target(tapped.Card("tea")), tapped.Slot(1));
    const Vec2 card = tapped.Card("I")->GetSnapPoint();
    const Vec2 slot = tapped.Slot(0)->GetComponent<BasicSlot>()->GetSnapPoint();
    EXPECT_NEAR(card.x, slot.x, 0.05f);
    EXPECT_NEAR(card.y, slot.y, 0.05f);

    // On a choice the tap takes the option, and the sentence is ready as after dragging.
    TapCard(tapped, tapped.Card("coffee"));
    EXPECT_TRUE(tapped.Card("coffee")->Selected());
    EXPECT_FALSE(BoardTable::Visible(tapped.Card("tea")));
    EXPECT_TRUE(tapped.board->IsReady());
    EXPECT_EQ(tapped.Spoken(), (std::vector<std::string>{"I", "I coffee"}));
}

TEST(PlayWithoutDraggingTest, ATapOnACardThatIsNotAttractedSaysOopsAndAttachesNothing)
{
    BoardTable t;
    t.Play(kTeaOrCoffee);
    t.driver.AdvanceSeconds(1.2f);
    // Tea belongs to the second phrase and has no target yet. Checking "I" as well shows that the
    // refused tap is not passed on to the card that is attracted.
    TapCard(t, t.Card("tea"));
    EXPECT_EQ(t.sound->Volume(), 0.4f) << "Oops";
    EXPECT_FALSE(t.Card("tea")->Selected());
    EXPECT_FALSE(t.Card("I")->Selected());
    EXPECT_EQ(t.Spoken(), std::vector<std::string>{});
}

TEST(PlayWithoutDraggingTest, ATapOnTheSpeakingFigureSendsTheSentenceOnceAndOnTheListenerNot)
{
    BoardTable t;
    t.Play(R"([{"sentence":[{"text":"hello"}]},{"sentence":[{"text":"hi"}]}])");
    t.driver.AdvanceSeconds(1.2f);
    t.Attach(t.Card("hello"));
    ASSERT_TRUE(t.board->IsReady());

    // The listener's tap comes first and must leave the board ready, or the speaker's taps below
    // would have nothing to send.
    t.driver.Tap(FigurePoint(t, Turn::Right));
    EXPECT_TRUE(t.board->IsReady()) << "the listener's figure sends nothing";
    EXPECT_TRUE(t.begins.empty());

    t.driver.Tap(FigurePoint(t, Turn::Left));
    t.driver.Tap(FigurePoint(t, Turn::Left));
    EXPECT_EQ(t.begins, std::vector<Turn>{Turn::Left});
    // One "hello" comes from attaching the card and one from sending; a second send would add a
    // third.
    EXPECT_EQ(t.Spoken(), (std::vector<std::string>{"hello", "hello"}));
    EXPECT_EQ(t.sound->Volume(), 0.15f) << "the water push of a swipe";
    EXPECT_FALSE(t.board->SwipeHint()->Object()->ActiveSelf());
}

TEST(PlayWithoutDraggingTest, WithNoHintDelayTheHintShowsAtOnceAndATapOnItSends)
{
    BoardTable t;
    t.driver.GetEngine().GetService<QELSettings>().Set(With([](PlaySettings& s) { s.hintDelay = 0.0f; }));
    t.Play(R"([{"sentence":[{"text":"hello"}]}])", Turn::Right);
    t.driver.AdvanceSeconds(1.2f);
    t.Attach(t.Card("hello"));
    SceneObject* hint = t.board->SwipeHint()->Object();
    ASSERT_TRUE(hint->ActiveSelf());
    // Being active proves little, since Show activates the marker while its scale is still 0. Full
    // scale right after attaching shows that the wait was skipped.
    EXPECT_EQ(hint->LocalScale().x, 1.0f);

    t.driver.Tap(t.driver.ScreenPointOf(hint->Position()));
    EXPECT_EQ(t.begins, std::vector<Turn>{Turn::Right});
}

TEST(PlayWithoutDraggingTest, WithoutSpeakOnAttachOnlyTheSentSentenceIsSpoken)
{
    BoardTable t;
    t.driver.GetEngine().GetService<QELSettings>().Set(
        With([](PlaySettings& s) { s.speakOnAttach = false; }));
    t.Play(R"([{"sentence":[{"text":"I"},{"text":"go"}]}])");
    t.driver.AdvanceSeconds(1.2f);
    t.Attach(t.Card("I"));
    t.Attach(t.Card("go"));
    EXPECT_EQ(t.Spoken(), std::vector<std::string>{});
    t.Swipe(600);
    EXPECT_EQ(t.Spoken(), std::vector<std::string>{"I go"});
}

TEST(PlayWithoutDraggingTest, LargeTargetsGrowTheCardsCollidersNotTheirPictures)
{
    BoardTable t;
    t.driver.GetEngine().GetService<QELSettings>().Set(With([](PlaySettings& s) { s.largeTargets = true; }));
    t.Play(R"([{"sentence":[{"text":"I"}]}])");
    QELSentenceCard* c = t.Card("I");
    const Vec2 drawn = c->Object()->Size();
    const Vec2 hit = c->Object()->GetComponent<BoxCollider2D>()->Size();
    // The collider grows by a fifth both ways and by 10 more in width: a card drawn 100 by 50
    // would be hit within 130 by 60.
    EXPECT_FLOAT_EQ(hit.y, drawn.y * 1.2f);
    EXPECT_FLOAT_EQ(hit.x, drawn.x * 1.2f + 10.0f);
    EXPECT_EQ(c->GetCard()->Object()->Size().x, drawn.x);
}

TEST(PlayWithoutDraggingTest, TheTouchFiltersHoldBackShortPressesAndRepeatsOnTheCards)
{
    BoardTable t;
    t.Play(R"([{"sentence":[{"text":"I"},{"text":"go"}]}])");
    t.driver.AdvanceSeconds(1.2f);
    t.sound->SetVolume(1.0f);
    t.driver.GetEngine().GetService<QELSettings>().Set(With([](PlaySettings& s) {
        s.holdTime = 0.5f;
        s.ignoreRepeat = 1.0f;
    }));
    QELSentenceCard* i = t.Card("I");

    // Held for 0.3 s of the required 0.5 s, this press is dropped.
    t.driver.PointerDown(t.ScreenPoint(i->GetSnapPoint()));
    t.driver.AdvanceSeconds(0.3f);
    t.driver.PointerUp(t.ScreenPoint(i->GetSnapPoint()));
    t.driver.AdvanceSeconds(0.6f);
    EXPECT_FALSE(i->Selected());
    EXPECT_EQ(t.sound->Volume(), 1.0f) << "not even Oops: the press never counted";

    // This press starts 0.6 s after the dropped one ended, within the 1 s repeat time, and still
    // counts: a press that never counted does not start that time.
    t.driver.PointerDown(t.ScreenPoint(i->GetSnapPoint()));
    t.driver.AdvanceSeconds(0.6f);
    t.driver.PointerUp(t.ScreenPoint(i->GetSnapPoint()));
    t.driver.AdvanceSeconds(0.5f);
    EXPECT_TRUE(i->Selected()) << "counted after 0.5 s, the press is a tap that places the card";

    // The next card's press comes 0.5 s after the counted release: a repeat, ignored.
    QELSentenceCard* go = t.Card("go");
    t.driver.PointerDown(t.ScreenPoint(go->GetSnapPoint()));
    t.driver.AdvanceSeconds(0.6f);
    t.driver.PointerUp(t.ScreenPoint(go->GetSnapPoint()));
    t.driver.AdvanceSeconds(0.5f);
    EXPECT_FALSE(go->Selected());
    // The ignored press ended only 0.5 s ago, but the counted release lies 1.6 s back. An ignored
    // press therefore must not restart the repeat time, or this one would be refused too.
    t.driver.PointerDown(t.ScreenPoint(go->GetSnapPoint()));
    t.driver.AdvanceSeconds(0.6f);
    t.driver.PointerUp(t.ScreenPoint(go->GetSnapPoint()));
    t.driver.AdvanceSeconds(0.5f);
    EXPECT_TRUE(go->Selected()) << "well over a second after the counted release";
}
