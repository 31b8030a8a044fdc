#include "BoardTable.h"
#include "layout/Dimensions.h"

#include "platform/base/Random.h"
#include "platform/core/Input.h"
#include "platform/core/Screen.h"

#include <gtest/gtest.h>

#include <string>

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
        // As a player would: when another card floats over this one, wait a moment and try again.
        for (int tries = 0; tries < 10 && !next->Selected(); ++tries)
        {
            t.driver.PointerDown(t.ScreenPoint(next->GetSnapPoint()));
            const bool own = t.driver.GetEngine().GetInput().PressedObject() == next->Object();
            t.driver.PointerUp(t.ScreenPoint(next->GetSnapPoint()));
            t.driver.AdvanceSeconds(own ? 0.02f : 0.5f);
            if (own)
                t.Attach(next);
        }
        ASSERT_TRUE(next->Selected()) << next->GetText() << " did not attach";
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
            Random::SeedAll(static_cast<std::uint64_t>(size.w * 100 + slots)); // the same bobbing every run
            BoardTable t(size.w, size.h);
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
    const float s = d.GetSentenceScale(12);
    EXPECT_LT(s, 1.0f);
    // Twelve slots and eleven gaps fill the width less a padding at each edge.
    const float padding = 0.02f * 1080.0f;
    EXPECT_NEAR(12.0f * d.GetSlotSize(12).x + 13.0f * padding, 2400.0f, 0.1f);
    EXPECT_NEAR(d.GetSlotSize(12).x, s * d.GetSlotSize().x, 1e-3f);
}

TEST(LongSentenceTest, AStrokeFromAPlacedCardIsASwipeThatSendsOnlyAwayFromTheSpeaker)
{
    BoardTable t;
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
