#include "BoardTable.h"
#include "layout/Dimensions.h"

#include "board/IQELTurnIndicator.h"
#include "platform/base/Random.h"
#include "platform/core/Input.h"
#include "platform/core/Screen.h"
#include "platform/graphics/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace QEL;
using namespace Platform;

namespace
{

struct ScreenSize
{
    int w;
    int h;
};

constexpr ScreenSize kScreens[] = {{2400, 1080}, {1920, 1080}, {1280, 800}, {800, 480},
                                   {2048, 1536}, {1080, 2400}, {1536, 2048}};

// n plain words, the third of them a choice without a correct answer (the case that takes any option).
std::string WordsSentence(int n)
{
    std::string s = R"([{"sentence":[)";
    for (int i = 0; i < n; ++i)
    {
        if (i > 0)
            s += ",";
        s += i == 2 ? R"({"choices":[{"text":"tea"},{"text":"milk"},{"text":"juice"}]})"
                    : R"({"text":"w)" + std::to_string(i) + R"("})";
    }
    return s + "]}]";
}

// The object lies across the screen's width wholly inside it, and its centre is on the screen: a
// floating slot or card may bob a few pixels past the bottom or top edge yet stays in reach. (whole:
// false checks only the centre.)
void ExpectOnScreen(BoardTable& t, SceneObject* o, const std::string& what, bool whole = true)
{
    const Vec3 p = o->Position();
    const Vec2 c = t.ScreenPoint({p.x, p.y});
    const float half = whole ? 0.5f * o->Size().x : 0.0f;
    const auto& screen = t.driver.GetEngine().GetService<Screen>();
    EXPECT_GE(c.x - half, 0.0f) << what;
    EXPECT_LE(c.x + half, static_cast<float>(screen.Width())) << what;
    EXPECT_GE(c.y, 0.0f) << what;
    EXPECT_LE(c.y, static_cast<float>(screen.Height())) << what;
}

// Drags, by the pointer, whichever attracted card is free onto its slot until the sentence is ready.
void CompleteByDragging(BoardTable& t, int slots)
{
    t.driver.AdvanceSeconds(1.2f);
    for (int attached = 0; attached < slots + 1 && !t.board->IsReady(); ++attached)
    {
        QELSentenceCard* next = nullptr;
        for (IQELCard* c : t.board->GetSentenceCards())
        {
            auto* card = dynamic_cast<QELSentenceCard*>(c);
            if (next == nullptr && !card->Selected() && BoardTable::Target(card) != nullptr &&
                BoardTable::Visible(card))
                next = card;
        }
        ASSERT_NE(next, nullptr) << "no card is attracted after " << attached;
        ExpectOnScreen(t, next->Object(), "card " + next->GetText(), false);
        ExpectOnScreen(t, BoardTable::Target(next), "slot of " + next->GetText());
        // As a player would: when another card floats over this one, wait a moment and try again. (An
        // option card dragged over its fellows may take one of them along: then that one is placed.)
        for (int tries = 0; tries < 10 && !next->Selected() && BoardTable::Target(next) != nullptr; ++tries)
        {
            t.driver.PointerDown(t.ScreenPoint(next->GetSnapPoint()));
            const bool own = t.driver.GetEngine().GetInput().PressedObject() == next->Object();
            t.driver.PointerUp(t.ScreenPoint(next->GetSnapPoint()));
            // A tap on the card sends it gliding to its slot. Wait until it lands: a press on it in the
            // frame it lands would begin on a placed card, and a drag from there is a swipe that sends.
            auto* mover = next->Object()->GetComponent<MovableChargedObject>();
            if (!own || !t.driver.StepUntil([&] { return !mover->IsGliding(); }, 2.0f))
                t.driver.AdvanceSeconds(0.5f);
            if (own && !next->Selected() && BoardTable::Target(next) != nullptr)
                t.Attach(next);
        }
        ASSERT_TRUE(next->Selected() || BoardTable::Target(next) == nullptr)
            << next->GetText() << " did not attach";
    }
    EXPECT_TRUE(t.board->IsReady());
}

} // namespace

TEST(LongSentenceTest, NineAndTwelveSlotSentencesLieOnScreenAndAreCompletedByDraggingAtEverySize)
{
    for (const ScreenSize size : kScreens)
    {
        for (int slots : {9, 12})
        {
            SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h) + ", " +
                         std::to_string(slots) + " slots");
            BoardTable t(size.w, size.h);
            t.driver.Seed(static_cast<std::uint64_t>(size.w * 100 + slots)); // the same bobbing every run
            t.Play(WordsSentence(slots));
            ASSERT_EQ(t.Rail()->GetSlots().size(), static_cast<size_t>(slots));
            for (int i = 0; i < slots; ++i)
            {
                t.Slot(i)->SetActive(true); // the later slots show one by one; their places are fixed now
                ExpectOnScreen(t, t.Slot(i), "slot " + std::to_string(i));
                t.Slot(i)->SetActive(i == 0);
            }
            CompleteByDragging(t, slots);
            // The options not chosen went: none is left on the filled slot.
            int shownOptions = 0;
            for (const char* option : {"tea", "milk", "juice"})
                shownOptions += BoardTable::Visible(t.Card(option)) ? 1 : 0;
            EXPECT_EQ(shownOptions, 1);
        }
    }
}

TEST(LongSentenceTest, SentencesThatFitKeepTheStandardSizeAndLongerOnesShrinkJustEnough)
{
    BoardTable t;
    const Dimensions& d = Dimensions::Of(t.driver.GetEngine());
    EXPECT_EQ(d.GetSentenceScale(1), 1.0f);
    EXPECT_EQ(d.GetSentenceScale(6), 1.0f) << "6 slots of 378 px and their gaps fit 2400 px";
    EXPECT_EQ(d.GetSlotRows(8), 1) << "eight slots in one row keep 0.7 of their size";
    EXPECT_EQ(d.GetSlotRows(12), 2);
    EXPECT_EQ(d.GetSentenceScale(12), 1.0f) << "two rows of six keep the full size";
    const float s = d.GetSentenceScale(8);
    EXPECT_LT(s, 1.0f);
    // Eight slots and seven gaps fill the width less a padding at each edge.
    const float padding = 0.02f * 1080.0f;
    EXPECT_NEAR(8.0f * d.GetSlotSize(8).x + 9.0f * padding, 2400.0f, 0.1f);
    EXPECT_NEAR(d.GetSlotSize(8).x, s * d.GetSlotSize().x, 1e-3f);
}

TEST(LongSentenceTest, AStrokeFromAPlacedCardIsASwipeThatSendsOnlyAwayFromTheSpeaker)
{
    BoardTable t;
    t.driver.Seed(23); // the same bobbing every run
    t.Play(R"([{"sentence":[{"text":"I"},{"text":"like"},{"choices":[{"text":"tea"},{"text":"milk"}]}]}])");
    CompleteByDragging(t, 3);
    ASSERT_TRUE(t.board->IsReady());
    // Left speaks: away is to the right. A placed card cannot be dragged: a stroke that begins on it
    // is a swipe, towards the speaker first, then away.
    QELSentenceCard* like = t.Card("like");
    const Vec2 from = t.ScreenPoint(like->GetSnapPoint());
    for (const float way : {-1.0f, 1.0f})
    {
        t.driver.PointerDown(from);
        for (int i = 1; i <= 10; ++i)
            t.driver.PointerMove({from.x + way * 60.0f * static_cast<float>(i), from.y});
        t.driver.PointerUp({from.x + way * 600.0f, from.y});
        t.driver.AdvanceSeconds(0.2f);
        EXPECT_EQ(t.begins.size(), way > 0.0f ? 1u : 0u) << way;
        EXPECT_EQ(t.board->IsReady(), way < 0.0f) << way;
    }
}

TEST(LongSentenceTest, AnOptionDraggedOntoTheFilledChoiceSlotDoesNotStay)
{
    BoardTable t;
    t.Play(R"([{"sentence":[{"choices":[{"text":"tea"},{"text":"milk"}]},{"text":"please"}]}])");
    t.driver.AdvanceSeconds(1.2f);
    QELSentenceCard* tea = t.Card("tea");
    QELSentenceCard* milk = t.Card("milk");
    SceneObject* choiceSlot = t.Slot(0);
    t.Attach(tea);
    ASSERT_TRUE(tea->Selected());
    // milk is out of play: neither shown nor able to take the slot when dropped on it.
    EXPECT_FALSE(BoardTable::Visible(milk));
    t.Attach(milk, choiceSlot);
    EXPECT_FALSE(milk->Selected());
    EXPECT_FALSE(BoardTable::Visible(milk));
    EXPECT_EQ(choiceSlot->GetComponent<BasicSlot>()->_text->GetText(), "tea");
}

namespace
{

std::string ArabicWordsSentence(int n)
{
    static const char* const words[] = {"أنا", "أريد", "موزة", "تفاحة", "ماء", "حليب"};
    std::string s = R"([{"sentence":[)";
    for (int i = 0; i < n; ++i)
        s += std::string(i > 0 ? "," : "") + R"({"text":")" + words[i % 6] + std::to_string(i) + R"("})";
    return s + "]}]";
}

// A press in the sky under the top edge and a release 15 % of the width away from `turn`'s side.
void SwipeAway(BoardTable& t, int w, int h, Turn turn)
{
    const Vec2 at{0.5f * static_cast<float>(w), static_cast<float>(h) - 10.0f};
    const float dx = (turn == Turn::Left ? 0.15f : -0.15f) * static_cast<float>(w);
    t.driver.PointerDown(at);
    t.driver.PointerMove({at.x + 0.5f * dx, at.y});
    t.driver.PointerUp({at.x + dx, at.y});
    t.driver.AdvanceSeconds(0.1f);
}

} // namespace

// A complete long sentence is nudged and rocks on the water, but its row stays whole where it was laid
// out, every placed card wholly on the screen, until a swipe sends it.
TEST(LongSentenceTest, ACompleteLongRowStaysWholeAndOnTheScreenUntilItIsSent)
{
    for (const ScreenSize size :
         {ScreenSize{2400, 1080}, ScreenSize{800, 480}, ScreenSize{1080, 2400}, ScreenSize{1536, 2048}})
        for (int slots : {9, 12})
            for (Turn turn : {Turn::Left, Turn::Right})
            {
                SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h) + ", " +
                             std::to_string(slots) + " slots, " + (turn == Turn::Left ? "Left" : "Right"));
                BoardTable t(size.w, size.h);
                t.driver.Seed(static_cast<std::uint64_t>(size.h * 100 + slots));
                t.Play(WordsSentence(slots), turn);
                CompleteByDragging(t, slots);
                ASSERT_TRUE(t.board->IsReady());
                t.driver.AdvanceSeconds(8.0f); // the nudge comes 0.5 s after the last card
                const Dimensions& d = Dimensions::Of(t.driver.GetEngine());
                const float slotWidth = d.GetSlotSize(slots).x;
                for (int i = 0; i < slots; ++i)
                {
                    const Vec3 p = t.Slot(i)->Position();
                    const Vec2 at = t.ScreenPoint({p.x, p.y});
                    const Vec2 place = t.ScreenPoint(d.GetSlotLocation(i, slots));
                    EXPECT_NEAR(at.x, place.x, 0.1f * slotWidth) << "slot " << i << " left its place";
                    EXPECT_NEAR(at.y, place.y, 0.25f * d.GetSlotSize(slots).y) << "slot " << i;
                }
                for (IQELCard* c : t.board->GetSentenceCards())
                    if (c->Selected())
                        ExpectOnScreen(t, c->GetSceneObject(), "placed card " + c->GetText());
                SwipeAway(t, size.w, size.h, turn);
                EXPECT_EQ(t.begins.size(), 1u) << "the swipe did not send";
            }
}

// Where one row would shrink the cards below two thirds of their size the slots take rows, read from
// the top down and, within a row, from the sentence's own side; every caption stays readable.
TEST(LongSentenceTest, TwelveSlotsTakeRowsInReadingOrderWithReadableCaptions)
{
    for (const ScreenSize size : kScreens)
        for (const bool arabic : {false, true})
        {
            SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h) +
                         (arabic ? ", right to left" : ""));
            BoardTable t(size.w, size.h);
            t.Play(arabic ? ArabicWordsSentence(12) : WordsSentence(12));
            const Dimensions& d = Dimensions::Of(t.driver.GetEngine());
            EXPECT_GE(d.GetSentenceScale(12), 2.0f / 3.0f);
            const float cardHeight = d.GetSentenceScale(12) * d.GetSentenceCardSize().y;
            const float slotHeight = d.GetSlotSize(12).y;
            int rows = 1;
            for (int i = 0; i < 12; ++i)
            {
                SceneObject* slot = t.Slot(i);
                EXPECT_GE(slot->GetComponent<BasicSlot>()->_text->FontSize(), 14.0f) << "slot " << i;
                slot->SetActive(true);
                ExpectOnScreen(t, slot, "slot " + std::to_string(i));
                if (i == 0)
                    continue;
                const Vec3 a = t.Slot(i - 1)->Position();
                const Vec3 b = slot->Position();
                const Vec2 before = t.ScreenPoint({a.x, a.y});
                const Vec2 here = t.ScreenPoint({b.x, b.y});
                if (std::abs(here.y - before.y) < 1.0f)
                    EXPECT_GT(arabic ? before.x - here.x : here.x - before.x, d.GetSlotSize(12).x)
                        << "slot " << i << " is not next in its row";
                else
                {
                    ++rows;
                    // The next row is below, with room for the card that stands on this one.
                    EXPECT_GT(before.y - here.y, slotHeight + cardHeight) << "slot " << i;
                }
            }
            EXPECT_GE(rows, 2);
            for (IQELCard* c : t.board->GetSentenceCards())
            {
                auto* caption = c->GetSceneObject()->GetComponentInChildren<Text>();
                ASSERT_NE(caption, nullptr);
                EXPECT_GE(caption->FontSize(), 14.0f) << c->GetText();
            }
        }
}

// The figures and their speech bubble, which the speaker taps to send, are drawn over every card.
TEST(LongSentenceTest, TheFiguresAreDrawnOverTheCards)
{
    BoardTable t;
    t.Play(WordsSentence(4));
    t.driver.AdvanceSeconds(1.2f);
    auto order = [&](const SceneObject* o) { return o->SiblingIndex(); };
    SceneObject* figures = dynamic_cast<Component*>(t.board->GetTurnIndicator())->Object();
    auto check = [&](const std::string& when) {
        for (IQELCard* c : t.board->GetSentenceCards())
            EXPECT_GT(order(figures), order(c->GetSceneObject())) << c->GetText() << " " << when;
    };
    check("at the start");
    QELSentenceCard* first = t.Card("w0");
    t.Attach(first);
    ASSERT_TRUE(first->Selected());
    check("after a card is placed");
}

// The figures are drawn over the floating cards, so they stand clear of the placed ones: above the cards
// on a picker's two slots on every screen, and above the rows of a long sentence where the screen has
// the room (a near square portrait one keeps them wholly on the screen, below the history band).
TEST(LongSentenceTest, TheFiguresStandClearOfThePlacedCards)
{
    struct Case
    {
        ScreenSize size;
        int slots;
        bool room;
    };
    std::vector<Case> cases;
    for (const ScreenSize size : kScreens)
        cases.push_back({size, 2, true});
    for (const ScreenSize size : {ScreenSize{1080, 2400}, ScreenSize{800, 480}, ScreenSize{1536, 2048}})
        cases.push_back({size, 12, size.h >= 2 * size.w});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.size.w) + " x " + std::to_string(c.size.h) + ", " +
                     std::to_string(c.slots) + " slots");
        BoardTable t(c.size.w, c.size.h);
        t.Play(WordsSentence(c.slots));
        const Dimensions& d = Dimensions::Of(t.driver.GetEngine());
        const float cardHeight = d.GetSentenceScale(c.slots) * d.GetSentenceCardSize().y;
        float top = 0.0f; // of the highest card a slot holds
        for (int i = 0; i < c.slots; ++i)
            top = std::max(top, t.ScreenPoint(t.Slot(i)->GetComponent<BasicSlot>()->GetSnapPoint()).y +
                                    0.5f * cardHeight);
        for (Turn side : {Turn::Left, Turn::Right})
        {
            SceneObject* figure = t.board->GetTurnIndicator()->GetFigure(side);
            const Vec3 p = figure->Position();
            const float y = t.ScreenPoint({p.x, p.y}).y;
            if (c.room)
            {
                EXPECT_GE(y - 0.5f * figure->Size().y, top);
            }
            EXPECT_LE(y + 0.5f * figure->Size().y, static_cast<float>(c.size.h) - d.GetHistoryBandSize().y);
        }
    }
}
