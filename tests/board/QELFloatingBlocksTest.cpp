/*
 * Plays JSON dialogues on a simulated board and checks how cards are drawn to slots, when a
 * sentence becomes ready, and what is spoken and sent. A BoardTable carries the state: Play lays
 * out a dialogue, Attach brings a card to its slot, and Swipe makes the stroke that may send the
 * sentence. The outcome is read from the board itself and from the table's records of spoken
 * texts, send begins and send ends. The order matters: cards are attached only after the clock has
 * run, and a swipe sends only once enough slots are filled. Tests build their own tables, so no
 * board state passes between them.
 */
#include "BoardTable.h"
#include "layout/Dimensions.h"

#include "board/BasicSlot.h"
#include "cards/CardColor.h"
#include "platform/physics/FixedJoint2D.h"

#include <gtest/gtest.h>

using namespace QEL;
using namespace Platform;

namespace
{

// Neither option is marked correct, so both are drawn to the choice's slot and either one answers
// it.
const std::string kTeaOrCoffee =
    R"([{"sentence":[{"text":"I","symbolId":"i"},{"choices":[{"text":"tea"},{"text":"coffee"}]}]}])";

// Compares all four channels exactly, without a tolerance, so it fits only colours expected to be
// the very same value.
bool SameColor(Rgba a, Rgba b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

} // namespace

TEST(QELFloatingBlocksTest, APlainPhraseThenAChoiceIsAttractedSlotBySlotAndSpokenAtEveryCard)
{
    BoardTable t;
    t.Play(kTeaOrCoffee);
    // One card for the plain phrase and one for each of the two options make three; the choice
    // takes a single slot, so there are only two slots.
    ASSERT_EQ(t.board->GetSentenceCards().size(), 3u);
    ASSERT_EQ(t.Rail()->GetSlots().size(), 2u);
    EXPECT_TRUE(t.Slot(0)->ActiveSelf());
    EXPECT_FALSE(t.Slot(1)->ActiveSelf());
    QELSentenceCard* i = t.Card("I");
    QELSentenceCard* tea = t.Card("tea");
    QELSentenceCard* coffee = t.Card("coffee");
    EXPECT_EQ(BoardTable::Target(i), t.Slot(0));
    // The options have no target yet because their slot stays inactive until the phrase before it
    // is placed.
    EXPECT_EQ(BoardTable::Target(tea), nullptr);

    t.driver.AdvanceSeconds(1.2f);
    // The volume is raised to 1 first, so that the 0.5 read below can only have been set by the
    // attachment.
    t.sound->SetVolume(1.0f);
    t.Attach(i);
    EXPECT_TRUE(i->Selected());
    EXPECT_EQ(t.sound->Volume(), 0.5f) << "the wood tap";
    EXPECT_TRUE(t.Slot(1)->ActiveSelf());
    EXPECT_EQ(BoardTable::Target(tea), t.Slot(1));
    EXPECT_EQ(BoardTable::Target(coffee), t.Slot(1));
    EXPECT_EQ(t.Spoken(), std::vector<std::string>{"I"});
    // The rail's attachment: the slot shows the card's text in the filled colour, welded to the card.
    EXPECT_TRUE(SameColor(t.Slot(0)->GetComponent<BasicSlot>()->GetColor(), CardColor::GetColor(5)));
    EXPECT_EQ(t.Slot(0)->GetComponent<BasicSlot>()->_text->GetText(), "I");
    EXPECT_FALSE(i->GetCard()->_textBG->ActiveSelf());
    auto* joint = t.Slot(0)->GetComponent<FixedJoint2D>();
    EXPECT_TRUE(joint->Enabled());
    EXPECT_TRUE(joint->IsBuilt());
    // One of the two phrases is still open, so the sentence must not be sendable yet.
    EXPECT_FALSE(t.board->IsReady());

    t.Attach(tea);
    EXPECT_FALSE(BoardTable::Visible(coffee));
    EXPECT_FALSE(coffee->_connector->ActiveInHierarchy()) << "the hidden card takes its connector along";
    EXPECT_TRUE(BoardTable::Visible(tea));
    EXPECT_TRUE(t.board->IsReady());
    EXPECT_TRUE(t.BubblesOn());
    EXPECT_TRUE(t.board->SwipeHint()->Object()->ActiveSelf());
    // Each placed card has the whole sentence so far spoken, not just its own text, so the second
    // entry repeats the "I".
    EXPECT_EQ(t.Spoken(), (std::vector<std::string>{"I", "I tea"}));
    // Welded on, the card rides with its slot as the row floats.
    t.driver.AdvanceSeconds(2.0f);
    EXPECT_NEAR(i->GetSnapPoint().x, t.Slot(0)->GetComponent<BasicSlot>()->GetSnapPoint().x, 0.05f);
    EXPECT_NEAR(i->GetSnapPoint().y, t.Slot(0)->GetComponent<BasicSlot>()->GetSnapPoint().y, 0.05f);
}

TEST(QELFloatingBlocksTest, OnlyTheCorrectOptionIsAttractedAndTheAnsweredQuestionsWrongOnesGo)
{
    // Two questions in a row: answering the first must hide its wrong options, not the second's.
    BoardTable t;
    // Here one option of each question is marked correct, which leaves the others without a target
    // from the start; with no mark at all, as in kTeaOrCoffee, every option would be drawn in.
    t.Play(R"([{"sentence":[{"choices":[{"text":"cat","correct":true},{"text":"dog"},{"text":"cow"}]},
                           {"choices":[{"text":"red","correct":true},{"text":"blue"}]}]}])");
    EXPECT_EQ(BoardTable::Target(t.Card("cat")), t.Slot(0));
    EXPECT_EQ(BoardTable::Target(t.Card("dog")), nullptr);
    EXPECT_EQ(BoardTable::Target(t.Card("cow")), nullptr);
    t.driver.AdvanceSeconds(1.2f);
    t.Attach(t.Card("cat"));
    EXPECT_FALSE(BoardTable::Visible(t.Card("dog")));
    EXPECT_FALSE(BoardTable::Visible(t.Card("cow")));
    EXPECT_TRUE(BoardTable::Visible(t.Card("red")));
    EXPECT_TRUE(BoardTable::Visible(t.Card("blue")));
    EXPECT_EQ(BoardTable::Target(t.Card("red")), t.Slot(1));
    EXPECT_EQ(BoardTable::Target(t.Card("blue")), nullptr);
    t.Attach(t.Card("red"));
    EXPECT_FALSE(BoardTable::Visible(t.Card("blue")));
    EXPECT_TRUE(t.board->IsReady());
    EXPECT_EQ(t.Spoken().back(), "cat red");
}

TEST(QELFloatingBlocksTest, RepeatedTextsAndPicturesOnlyAreEachAttractedByTheirOwnPhrase)
{
    // The first sentence has two cards reading "the" and the second has no texts at all, so the
    // loop below cannot look its cards up by text and goes by their targets.
    const char* sentences[] = {
        R"([{"sentence":[{"text":"the"},{"text":"cat"},{"text":"sees"},{"text":"the"},{"text":"dog"}]}])",
        R"([{"sentence":[{"symbolId":"sun"},{"symbolId":"rain"}]}])",
        // Two multiple choices answered right at once leave slots over, yet the sentence may go.
        R"([{"sentence":[{"multipleChoice":[{"text":"a","correct":true},{"text":"b"},{"text":"c"}]},
                         {"multipleChoice":[{"text":"d","correct":true},{"text":"e"}]}]}])",
    };
    for (const char* sentence : sentences)
    {
        SCOPED_TRACE(sentence);
        BoardTable t;
        t.Play(sentence);
        t.driver.AdvanceSeconds(1.2f);
        // Five is the length of the longest sentence here. The loop stops earlier once the board
        // is ready, as it must for the multiple choices, where two right picks are enough.
        for (int attached = 0; attached < 5 && !t.board->IsReady(); ++attached)
        {
            QELSentenceCard* next = nullptr;
            for (IQELCard* c : t.board->GetSentenceCards())
            {
                auto* card = dynamic_cast<QELSentenceCard*>(c);
                // A card qualifies while it is unplaced, visible and has a target. The first such
                // card in the board's order is kept, and later ones are passed over.
                if (!card->Selected() && BoardTable::Target(card) != nullptr && BoardTable::Visible(card))
                    next = next != nullptr ? next : card;
            }
            ASSERT_NE(next, nullptr) << "no card is attracted: the sentence is stranded";
            t.Attach(next);
        }
        ASSERT_TRUE(t.board->IsReady());
        t.Swipe(250);
        EXPECT_EQ(t.begins.size(), 1u);
    }
}

// Runs both speakers, five swipe lengths and both ready states, twenty combinations in all, each
// on a fresh table.
TEST(QELFloatingBlocksTest, OnlyASwipeAwayFromTheSpeakerWhileReadySends)
{
    for (Turn side : {Turn::Left, Turn::Right})
        for (float dx : {-250.0f, -1.0f, 0.0f, 1.0f, 250.0f})
            for (bool ready : {false, true})
            {
                SCOPED_TRACE(testing::Message()
                             << "side " << static_cast<int>(side) << " dx " << dx << " ready " << ready);
                BoardTable t;
                // The second sentence is there so that hearing "hello" after the send proves the
                // old sentence was spoken, although the conversation may already have moved on.
                t.Play(R"([{"sentence":[{"text":"hello"}],"next":1},{"sentence":[{"text":"bye"}]}])", side);
                t.driver.AdvanceSeconds(1.2f);
                if (ready)
                    t.Attach(t.Card("hello"));
                ASSERT_EQ(t.board->IsReady(), ready);
                if (ready)
                {
                    // The bubbles rise at the speaker's bottom corner, an eighth of a card up.
                    const Vec2 at =
                        t.ScreenPoint({t.effects->_bubbles->Position().x, t.effects->_bubbles->Position().y});
                    EXPECT_NEAR(at.x, side == Turn::Left ? 0.0f : 2400.0f, 0.5f);
                    EXPECT_NEAR(at.y, 0.125f * Dimensions::Of(t.driver.GetEngine()).GetSentenceCardSize().y,
                                0.5f);
                    EXPECT_TRUE(t.BubblesOn());
                }
                const auto spokenBefore = t.Spoken().size();
                // Starting from 1 separates the two outcomes: a swipe on an unready board must
                // leave the volume alone. A ready board answers with 0.15 even when the stroke
                // sends nothing, as with the left speaker and dx -250.
                t.sound->SetVolume(1.0f);
                t.Swipe(dx);
                EXPECT_EQ(t.sound->Volume(), ready ? 0.15f : 1.0f) << "the water push, only while ready";
                // The sign alone decides, not the length: for the left speaker a dx of 1 sends,
                // while 0 and -1 do not; for the right speaker -1 sends.
                const bool sends = ready && (side == Turn::Left ? dx > 0 : dx < 0);
                ASSERT_EQ(t.begins.size(), sends ? 1u : 0u);
                if (!sends)
                {
                    EXPECT_EQ(t.board->IsReady(), ready);
                    // Five seconds is longer than the four a send lasts, so an end reported by
                    // mistake would have arrived by now.
                    t.driver.AdvanceSeconds(5.0f);
                    EXPECT_TRUE(t.ends.empty());
                    continue;
                }
                EXPECT_EQ(t.begins[0], side);
                ASSERT_EQ(t.Spoken().size(), spokenBefore + 1);
                EXPECT_EQ(t.Spoken().back(), "hello") << "the sentence sent, not the next one";
                EXPECT_FALSE(t.board->SwipeHint()->Object()->ActiveSelf());
                const double sentAt = t.driver.GetClock().Time();
                // A second swipe during the send does nothing.
                t.Swipe(dx);
                EXPECT_EQ(t.begins.size(), 1u);
                // The two advances bracket the expected end at about 4 s: nothing may have come
                // after 3.8 s, and exactly one end after one second more.
                t.driver.AdvanceSeconds(3.8f);
                EXPECT_TRUE(t.ends.empty());
                t.driver.AdvanceSeconds(1.0f);
                ASSERT_EQ(t.ends.size(), 1u);
                EXPECT_EQ(t.ends[0], side);
                EXPECT_NEAR(t.endTimes[0] - sentAt, 4.0, 0.05);
                EXPECT_FALSE(t.BubblesOn());
                // Waits past another whole send, so that an end reported twice, or one caused by
                // the second swipe, would show.
                t.driver.AdvanceSeconds(5.0f);
                EXPECT_EQ(t.ends.size(), 1u);
            }
}

TEST(QELFloatingBlocksTest, BackOrRefreshWhileReadyOrSendingLeavesNoLateEndAndNoReadyState)
{
    for (bool sending : {false, true})
    {
        SCOPED_TRACE(sending ? "during the send" : "while ready");
        BoardTable t;
        t.Play(R"([{"sentence":[{"text":"hello"}],"next":1},{"sentence":[{"text":"bye"}]}])");
        t.driver.AdvanceSeconds(1.2f);
        t.Attach(t.Card("hello"));
        ASSERT_TRUE(t.board->IsReady());
        if (sending)
            t.Swipe(250);
        t.driver.AdvanceSeconds(1.0f);
        // Back or refresh: the play area clears the board, stops the bubbles and draws a sentence.
        t.effects->StopBubbles();
        t.Play(R"([{"sentence":[{"text":"again"}]}])");
        EXPECT_FALSE(t.board->IsReady());
        // This swipe would send if the old ready state had survived the redraw. The six seconds
        // after it outlast a whole send, so a leftover end from the first sentence would show as
        // well.
        t.Swipe(250);
        t.driver.AdvanceSeconds(6.0f);
        EXPECT_TRUE(t.ends.empty()) << "the cleared rail's end of motion never comes";
        // The one begin expected in the sending case comes from the swipe made before the redraw.
        EXPECT_EQ(t.begins.size(), sending ? 1u : 0u) << "the new sentence did not start ready";
        EXPECT_FALSE(t.BubblesOn());
    }
}

TEST(QELFloatingBlocksTest, ThreeHintingOptionsSurviveSixtySecondsAndAClearMidHint)
{
    BoardTable t;
    // The trailing "z" keeps the sentence unfinished after "a" is placed, so the row stays on the
    // board, unsent, for the long wait.
    t.Play(R"([{"sentence":[{"choices":[{"text":"a"},{"text":"b"},{"text":"c"}]},{"text":"z"}]}])");
    t.driver.AdvanceSeconds(1.2f);
    t.Attach(t.Card("a"));
    EXPECT_TRUE(SameColor(t.Slot(0)->GetComponent<BasicSlot>()->GetColor(), CardColor::GetColor(5)));
    t.driver.AdvanceSeconds(60.0f);
    // The filled colour must hold after a minute; a hint still running on the answered slot would
    // have painted over it.
    EXPECT_TRUE(SameColor(t.Slot(0)->GetComponent<BasicSlot>()->GetColor(), CardColor::GetColor(5)));
    t.driver.AdvanceSeconds(5.05f); // inside a flash of the next hint
    t.spawner->Clear();
    // Time runs on after the clear so that any routine still tied to a destroyed card or slot gets
    // its chance to act.
    t.driver.AdvanceSeconds(10.0f);
    EXPECT_TRUE(t.spawner->Spawned().empty());
    EXPECT_EQ(t.driver.Find("SentenceCard", true), nullptr);
    EXPECT_EQ(t.driver.Find("Slot", true), nullptr);
}

TEST(QELFloatingBlocksTest, ACardArrivingWhileTheSentenceIsSentCountsForNothing)
{
    // No option is correct, so every pick fills a slot; three of five let the sentence go while the
    // other options are still attracted.
    BoardTable t;
    t.Play(R"([{"sentence":[{"text":"I"},{"text":"like"},
                           {"multipleChoice":[{"text":"pears"},{"text":"apples"},{"text":"plums"}]}],
                "next":1},
               {"sentence":[{"choices":[{"text":"yes"},{"text":"no"}]}]}])");
    t.driver.AdvanceSeconds(1.2f);
    t.Attach(t.Card("I"));
    t.Attach(t.Card("like"));
    t.Attach(t.Card("pears"));
    ASSERT_TRUE(t.board->IsReady());
    QELSentenceCard* apples = t.Card("apples");
    // The slot is noted before the swipe and handed to Attach explicitly, so the late card can be
    // brought there whatever its target is once the send has begun.
    SceneObject* slot = BoardTable::Target(apples);
    ASSERT_NE(slot, nullptr);
    t.Swipe(250);
    ASSERT_EQ(t.begins.size(), 1u);
    // Copied after the swipe, so it already includes the sentence spoken on sending, and any
    // further entry can only come from the late card.
    const auto said = t.Spoken();
    t.Attach(apples, slot);
    ASSERT_TRUE(apples->Selected()) << "the card did arrive";
    EXPECT_EQ(t.Spoken(), said) << "nothing more is spoken";
    EXPECT_FALSE(t.board->IsReady());
    // The conversation has already moved to the yes-or-no sentence, so a late card that still
    // counted would push this index past 0.
    EXPECT_EQ(t.conv->GetCurrentSentence()->GetCurrentIndex(), 0) << "the next sentence is untouched";
    t.driver.AdvanceSeconds(4.0f);
    EXPECT_EQ(t.ends.size(), 1u);
}

TEST(QELFloatingBlocksTest, TheBoardLetsGoOfCardsItsSpawnerDestroyedByItself)
{
    BoardTable t;
    t.Play(kTeaOrCoffee);
    t.driver.AdvanceSeconds(1.2f);
    // Kept across the clear on purpose: afterwards the pointer is stale, and PhraseOf must answer
    // null for it without reading the card.
    QELSentenceCard* tea = t.Card("tea");
    ASSERT_NE(tea, nullptr);
    ASSERT_EQ(t.board->GetSentenceCards().size(), 3u);

    // The screen is cleared with nobody telling the board (the play area no longer does).
    t.spawner->Clear();
    EXPECT_TRUE(t.board->GetSentenceCards().empty());
    EXPECT_EQ(t.board->PhraseOf(tea), nullptr);
    EXPECT_EQ(t.board->GetTurnIndicator(), nullptr);
    EXPECT_EQ(t.board->SwipeHint(), nullptr);
    EXPECT_EQ(t.board->Rail(), nullptr);
    // Frames after the memory is gone: the board's update, the pointer and a send touch nothing of it.
    t.driver.AdvanceSeconds(0.5f);
    t.Swipe(600.0f);
    t.board->Send();
    t.driver.AdvanceSeconds(0.5f);

    // The next sentence starts afresh on the new cards.
    t.Draw(Turn::Left);
    // The same dialogue is drawn again, so its three cards are back; a count above three would
    // mean the board had kept entries for the destroyed ones.
    EXPECT_EQ(t.board->GetSentenceCards().size(), 3u);
    t.driver.AdvanceSeconds(1.2f);
    t.Attach(t.Card("I"));
    EXPECT_TRUE(t.Card("I")->Selected());
}

// A right-to-left sentence fills its row from the right; a left-to-right one, with the same number of
// phrases, stands exactly where it always did, and both are spoken and sent in their own order.
TEST(QELFloatingBlocksTest, ARightToLeftSentenceFillsItsSlotsFromTheRight)
{
    // Slot positions of the left-to-right row, kept as the yardstick. The inner scope ends that
    // table before the right-to-left one is built.
    std::vector<float> ltrX;
    {
        BoardTable t;
        t.Play(R"([{"sentence":[{"text":"I"},{"text":"want"},{"text":"tea"}]}])");
        for (SceneObject* slot : t.Rail()->GetSlots())
            ltrX.push_back(slot->Position().x);
        ASSERT_EQ(ltrX.size(), 3u);
        EXPECT_LT(ltrX[0], ltrX[1]);
        EXPECT_LT(ltrX[1], ltrX[2]);
    }
    BoardTable t;
    // The last phrase mixes an Arabic word with a digit, and the sentence must still be laid out
    // from the right.
    t.Play(R"([{"sentence":[{"text":"أنا"},{"text":"أريد"},{"text":"شاي 2"}]}])");
    const std::vector<SceneObject*> slots = t.Rail()->GetSlots();
    ASSERT_EQ(slots.size(), 3u);
    // The same three places are used in mirrored order: slot 0 stands at ltrX[2], slot 1 at
    // ltrX[1] and slot 2 at ltrX[0].
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(slots[i]->Position().x, ltrX[2 - i]) << "slot " << i;
    EXPECT_TRUE(slots[0]->ActiveSelf()) << "the first slot, on the right, is lit first";

    t.driver.AdvanceSeconds(1.2f);
    for (const char* word : {"أنا", "أريد", "شاي 2"})
    {
        t.Attach(t.Card(word));
        ASSERT_TRUE(t.Card(word)->Selected()) << word;
    }
    EXPECT_NEAR(t.Card("أنا")->GetSnapPoint().x, slots[0]->GetComponent<BasicSlot>()->GetSnapPoint().x,
                0.05f);
    EXPECT_GT(t.Card("أنا")->GetSnapPoint().x, t.Card("شاي 2")->GetSnapPoint().x);
    EXPECT_EQ(t.Spoken(), (std::vector<std::string>{"أنا", "أنا أريد", "أنا أريد شاي 2"}));

    // Sent as before: the left speaker swipes to the right, and the row drives off that way.
    ASSERT_TRUE(t.board->IsReady());
    // The last slot is the leftmost one here, and it too must move right by more than one unit
    // during the first second of the send.
    const float before = slots[2]->Position().x;
    t.Swipe(250.0f);
    ASSERT_EQ(t.begins.size(), 1u);
    t.driver.AdvanceSeconds(1.0f);
    EXPECT_GT(slots[2]->Position().x, before + 1.0f);
}

// A swipe may begin on any card the player cannot drag (a placed one, just above the water, or a wrong
// option hidden once the question was answered): it sends. One that begins on a card still floating
// in play drags that card and sends nothing, wherever it ends.
TEST(QELFloatingBlocksTest, ASwipeBeginningOnACardThatCannotBeDraggedSendsAndADragDoesNot)
{
    // With no option marked correct, placing "pears" makes the sentence ready while "apples" and
    // "plums" stay in play. That gives a ready board with a card that can still be dragged.
    const std::string likes = R"([{"sentence":[{"text":"I like"},
        {"multipleChoice":[{"text":"apples"},{"text":"pears"},{"text":"plums"}]}]}])";
    struct Case
    {
        // Points into kTeaOrCoffee or likes, which both outlive the cases.
        const char* dialogue;
        std::vector<const char*> placed;
        const char* pressed;
        bool sends;
    };
    for (const Case& c : {Case{kTeaOrCoffee.c_str(), {"I", "tea"}, "I", true},
                          Case{kTeaOrCoffee.c_str(), {"I", "tea"}, "tea", true},
                          Case{kTeaOrCoffee.c_str(), {"I", "tea"}, "coffee", true},
                          Case{likes.c_str(), {"I like", "pears"}, "pears", true},
                          Case{likes.c_str(), {"I like", "pears"}, "apples", false}})
        for (Turn side : {Turn::Left, Turn::Right})
        {
            SCOPED_TRACE(testing::Message() << "pressed " << c.pressed << " side " << static_cast<int>(side));
            BoardTable t;
            t.Play(c.dialogue, side);
            t.driver.AdvanceSeconds(1.2f);
            for (const char* word : c.placed)
            {
                t.Attach(t.Card(word));
                ASSERT_TRUE(t.Card(word)->Selected()) << word;
            }
            ASSERT_TRUE(t.board->IsReady());
            t.driver.AdvanceSeconds(1.0f);
            QELSentenceCard* card = t.Card(c.pressed);
            const Vec2 at = t.ScreenPoint(card->GetSnapPoint());
            t.driver.PointerDown(at);
            // This holds for the hidden "coffee" as well: a card that is out of sight still takes
            // the press, and the stroke must send all the same.
            ASSERT_EQ(t.driver.GetInput().PressedObject(), card->Object()) << "the press is on the card";
            // The stroke goes away from the speaker, the direction that sends, so the card under
            // the press is all that decides the outcome.
            const Vec2 away{side == Turn::Left ? 300.0f : -300.0f, 0.0f};
            for (int i = 1; i <= 5; ++i)
                t.driver.PointerMove(at + away * (static_cast<float>(i) / 5.0f));
            t.driver.PointerUp(at + away);
            EXPECT_EQ(t.begins.size(), c.sends ? 1u : 0u);
            EXPECT_EQ(t.board->IsReady(), !c.sends);
        }
}
