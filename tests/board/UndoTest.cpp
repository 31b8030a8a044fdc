#include "BoardTable.h"
#include "layout/QELSettings.h"

#include "platform/physics/FixedJoint2D.h"

#include <gtest/gtest.h>

using namespace QEL;
using namespace Platform;

namespace
{

// "I" and a choice whose answer decides the next sentence: tea leads to "good", coffee to "strong".
const std::string kTeaOrCoffee = R"([
    {"sentence":[{"text":"I","symbolId":"i"},
                 {"choices":[{"text":"tea","symbolId":"tea"},{"text":"coffee","symbolId":"coffee"}]}],
     "next":{"tea":1,"coffee":2}},
    {"sentence":[{"text":"good","symbolId":"good"}]},
    {"sentence":[{"text":"strong","symbolId":"strong"}]}])";

// Set receives a whole PlaySettings, so this also puts the other settings back to their defaults.
void UseUndo(BoardTable& t, bool on)
{
    PlaySettings s;
    s.undo = on;
    t.driver.GetEngine().GetService<QELSettings>().Set(s);
}

// A press on the card where it is now, held for `seconds` while the pointer drifts by `drift`
// pixels, then the release; and a moment for the card to move.
void Hold(BoardTable& t, QELSentenceCard* c, float seconds, Vec2 drift = {})
{
    // The point is taken once and kept for the whole press; the pointer does not follow the card
    // if it moves meanwhile.
    const Vec2 at = t.ScreenPoint(c->GetSnapPoint());
    t.driver.PointerDown(at);
    // The move comes before the wait, so a drifting press is already a drag while the time runs.
    // Without drift the pointer stays on the same point.
    t.driver.PointerMove(at + drift);
    t.driver.AdvanceSeconds(seconds);
    t.driver.PointerUp(at + drift);
    t.driver.AdvanceSeconds(0.5f);
}

// Reads the weld from the joint's enabled flag, which is on while a card is held in the slot and
// off after it is taken back.
bool Joined(BoardTable& t, int slot)
{
    return t.Slot(slot)->GetComponent<FixedJoint2D>()->Enabled();
}

// The text of the conversation's current sentence, its phrases joined.
std::string Showing(const BoardTable& t)
{
    std::string text;
    // A phrase without a text adds "?", so it shows up in a failed comparison instead of
    // vanishing.
    for (const PhrasePtr& p : t.conv->GetCurrentSentence()->GetPhrases())
        text += p->GetText().value_or("?");
    return text;
}

} // namespace

TEST(UndoTest, ALongPressTakesTheLastCardBackAndTheSentenceGoesOnAsWithoutIt)
{
    BoardTable t;
    UseUndo(t, true);
    t.Play(kTeaOrCoffee);
    t.driver.AdvanceSeconds(1.2f);
    t.Attach(t.Card("I"));
    t.Attach(t.Card("coffee"));
    ASSERT_TRUE(t.board->IsReady());
    ASSERT_FALSE(BoardTable::Visible(t.Card("tea")));
    ASSERT_TRUE(t.BubblesOn());

    Hold(t, t.Card("coffee"), 1.0f);
    QELSentenceCard* coffee = t.Card("coffee");
    EXPECT_FALSE(coffee->Selected());
    EXPECT_EQ(t.Spoken(), (std::vector<std::string>{"I", "I coffee", "I"})) << "the sentence so far, again";
    EXPECT_FALSE(t.board->IsReady());
    EXPECT_FALSE(t.board->SwipeHint()->Object()->ActiveSelf());
    EXPECT_FALSE(t.BubblesOn());
    EXPECT_FALSE(Joined(t, 1));
    // Phrases count from 0, so 1 is the choice again: "I" stays placed and the answer is open.
    EXPECT_EQ(t.conv->GetCurrentSentence()->GetCurrentIndex(), 1);
    // In this conversation the answer picks the next sentence, so taking the answer back has to
    // undo that pick as well.
    EXPECT_EQ(t.conv->GetCurrentSentence()->GetNext(), -1) << "no answer chosen any more";
    // Both options are back in play, drawn to the slot to fill, and the taken card is out of its reach.
    QELSentenceCard* tea = t.Card("tea");
    EXPECT_TRUE(BoardTable::Visible(tea));
    EXPECT_TRUE(tea->InPlay() && coffee->InPlay());
    EXPECT_EQ(BoardTable::Target(tea), t.Slot(1));
    EXPECT_EQ(BoardTable::Target(coffee), t.Slot(1));
    const Vec2 slot = t.Slot(1)->GetComponent<BasicSlot>()->GetSnapPoint();
    // A card left within AttachDistance of the slot that attracts it could be caught again at
    // once, which would cancel the undo.
    EXPECT_GT(Vec2::Distance(coffee->GetSnapPoint(), slot), MovableChargedObject::AttachDistance);
    EXPECT_TRUE(t.Slot(1)->GetComponent<BasicSlot>()->_text->GetText().empty());
    EXPECT_NE(t.sound->Volume(), 0.4f) << "letting go of the long press is no Oops";

    // The other answer: placed, sent, and the conversation follows it.
    t.Attach(tea);
    EXPECT_TRUE(tea->Selected());
    EXPECT_FALSE(BoardTable::Visible(coffee));
    ASSERT_TRUE(t.board->IsReady());
    EXPECT_EQ(t.Spoken().back(), "I tea");
    t.Swipe(600);
    EXPECT_EQ(t.begins, std::vector<Turn>{Turn::Left});
    EXPECT_EQ(t.Spoken().back(), "I tea");
    // Tea leads to sentence 1, "good". Had the withdrawn coffee still counted, "strong" would
    // show.
    EXPECT_EQ(Showing(t), "good");
}

TEST(UndoTest, TakingBackTheFirstCardLeavesAnEmptySentenceAndSpeaksNothing)
{
    BoardTable t;
    UseUndo(t, true);
    t.Play(kTeaOrCoffee);
    t.driver.AdvanceSeconds(1.2f);
    t.Attach(t.Card("I"));
    ASSERT_TRUE(t.Slot(1)->ActiveSelf());

    Hold(t, t.Card("I"), 1.0f);
    EXPECT_FALSE(t.Card("I")->Selected());
    // The list still holds the one "I" from attaching: with no card left, not even an empty text
    // is spoken.
    EXPECT_EQ(t.Spoken(), std::vector<std::string>{"I"}) << "nothing is left to speak";
    EXPECT_FALSE(t.Slot(1)->ActiveSelf()) << "the next slot goes out again";
    EXPECT_EQ(BoardTable::Target(t.Card("I")), t.Slot(0));
    EXPECT_EQ(BoardTable::Target(t.Card("tea")), nullptr);
    EXPECT_FALSE(Joined(t, 0));

    t.Attach(t.Card("I"));
    t.Attach(t.Card("coffee"));
    t.Swipe(600);
    EXPECT_EQ(t.Spoken(), (std::vector<std::string>{"I", "I", "I coffee", "I coffee"}));
    EXPECT_EQ(Showing(t), "strong");
}

TEST(UndoTest, OnlyALongStillPressOnTheLastCardOfAnUnsentSentenceWithUndoOnTakesItBack)
{
    const std::string twoWords = R"([{"sentence":[{"text":"I","symbolId":"i"},{"text":"go","symbolId":"go"}]},
                                      {"sentence":[{"text":"bye","symbolId":"bye"}]}])";
    struct Case
    {
        const char* what;
        bool undo;
        const char* card;
        float seconds;
        Vec2 drift; // pixels
        bool send;  // the sentence is sent first
    };
    const Case cases[] = {
        {"a short press", true, "go", 0.5f, {}, false},
        // Towards the speaker: a stroke away from it would be a swipe, and send.
        {"a press that turns into a drag", true, "go", 1.0f, {-60, 0}, false},
        {"a card before the last", true, "I", 1.0f, {}, false},
        {"undo off", false, "go", 1.0f, {}, false},
        {"a sent sentence", true, "go", 1.0f, {}, true},
    };
    for (const Case& c : cases)
    {
        BoardTable t;
        UseUndo(t, c.undo);
        t.Play(twoWords);
        t.driver.AdvanceSeconds(1.2f);
        t.Attach(t.Card("I"));
        t.Attach(t.Card("go"));
        if (c.send)
            t.Swipe(600);
        const size_t spoken = t.Spoken().size();
        QELSentenceCard* go = t.Card("go");
        Hold(t, t.Card(c.card), c.seconds, c.drift);
        if (!c.send)
        {
            EXPECT_TRUE(go->Selected()) << c.what;
            EXPECT_TRUE(t.board->IsReady()) << c.what;
            EXPECT_TRUE(Joined(t, 1)) << c.what;
        }
        EXPECT_EQ(t.Spoken().size(), spoken) << c.what;
    }
}

TEST(UndoTest, APickOfAMultipleChoiceTakenBackIsOnOfferAgainWithTheOthers)
{
    BoardTable t;
    UseUndo(t, true);
    // Without a right answer every option is drawn in, and a pick leaves the phrase open for more.
    t.Play(R"([{"sentence":[{"text":"I like","symbolId":"like"},
        {"multipleChoice":[{"text":"apples","symbolId":"apple"},
                           {"text":"pears","symbolId":"pear"},{"text":"plums","symbolId":"plum"}]}]}])");
    t.driver.AdvanceSeconds(1.2f);
    t.Attach(t.Card("I like"));
    t.Attach(t.Card("pears"));
    ASSERT_TRUE(t.Card("pears")->Selected());
    // The pick of pears fills slot 1 and leaves the phrase open, so the other options move on to
    // slot 2.
    ASSERT_EQ(BoardTable::Target(t.Card("apples")), t.Slot(2));

    Hold(t, t.Card("pears"), 1.0f);
    EXPECT_FALSE(t.Card("pears")->Selected());
    // The options left over must come back from slot 2 to slot 1 along with pears, or the next
    // pick would leave a gap in the row.
    for (const char* option : {"apples", "pears", "plums"})
        EXPECT_EQ(BoardTable::Target(t.Card(option)), t.Slot(1)) << option;
    EXPECT_FALSE(t.Slot(2)->ActiveSelf());
    EXPECT_EQ(t.Spoken().back(), "I like");

    t.Attach(t.Card("plums"));
    EXPECT_TRUE(t.Card("plums")->Selected());
    // After another pick pears is an ordinary option again, drawn to slot 2 like any that was
    // never placed.
    EXPECT_EQ(BoardTable::Target(t.Card("pears")), t.Slot(2));
    EXPECT_EQ(t.Spoken().back(), "I like plums");
}

// The card just placed is drawn over the floating cards; one that drifts behind it is still grabbed by a
// press where the two overlap, and a press on the placed card alone is still the long press that takes
// it back.
TEST(UndoTest, TheCardJustPlacedIsDrawnOverAFloatingOneThatAPressOnTheOverlapStillGrabs)
{
    BoardTable t;
    UseUndo(t, true);
    t.Play(R"([{"sentence":[{"text":"I"},{"text":"like"},{"text":"tea"}]}])");
    t.driver.AdvanceSeconds(1.2f);
    QELSentenceCard* placed = t.Card("I");
    QELSentenceCard* floating = t.Card("tea"); // its slot is not shown yet: nothing draws it in
    t.Attach(placed);
    ASSERT_TRUE(placed->Selected());
    ASSERT_EQ(BoardTable::Target(floating), nullptr);
    t.driver.AdvanceSeconds(1.0f); // settled on its slot
    EXPECT_GT(placed->Object()->SiblingIndex(), floating->Object()->SiblingIndex());
    for (IQELCard* c : t.board->GetSentenceCards())
        EXPECT_LE(c->GetSceneObject()->SiblingIndex(), placed->Object()->SiblingIndex()) << c->GetText();

    // Dragged by the pointer to lie half behind the placed card, and let go.
    const Vec2 behind = t.ScreenPoint(placed->GetSnapPoint()) + Vec2{0.5f * placed->Object()->Size().x, 0.0f};
    const Vec2 from = t.ScreenPoint(floating->GetSnapPoint());
    t.driver.PointerDown(from);
    ASSERT_EQ(t.driver.GetEngine().GetInput().PressedObject(), floating->Object());
    for (int i = 1; i <= 20; ++i)
        t.driver.PointerMove(from + (behind - from) * (static_cast<float>(i) / 20.0f));
    t.driver.PointerUp(behind);

    // A press between the two cards' middles lies on both: the floating card takes it and follows.
    const Vec2 overlap =
        0.5f * (t.ScreenPoint(floating->GetSnapPoint()) + t.ScreenPoint(placed->GetSnapPoint()));
    t.driver.PointerDown(overlap);
    EXPECT_EQ(t.driver.GetEngine().GetInput().PressedObject(), floating->Object());
    for (int i = 1; i <= 10; ++i)
        t.driver.PointerMove(overlap + Vec2{0.0f, 40.0f * static_cast<float>(i)});
    const Vec2 away = overlap + Vec2{0.0f, 400.0f};
    EXPECT_NEAR(t.ScreenPoint(floating->GetSnapPoint()).y, away.y, 60.0f)
        << "the floating card was not dragged";
    t.driver.PointerUp(away);
    t.driver.AdvanceSeconds(0.2f);
    EXPECT_TRUE(placed->Selected()) << "the press was a long press on the placed card";
    EXPECT_FALSE(floating->Selected());

    // Alone under the pointer, the placed card takes the long press, and goes back.
    Hold(t, placed, 1.0f);
    EXPECT_FALSE(placed->Selected());
    EXPECT_EQ(BoardTable::Target(placed), t.Slot(0));
}
