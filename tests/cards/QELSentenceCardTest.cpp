/*
 * Checks how a sentence card splits its text into caption and level, shapes its collider, and
 * hints at the slot it belongs to by flashing colours. A hint starts some seconds after SetSlot,
 * colours the slot and the card's connector together, and keeps the slot's own colour in a record
 * on the board so it can be given back. The tests interrupt this cycle in different ways, by a new
 * slot, hiding, another card or destruction, and then watch the slot for unwanted changes.
 */
#include "CardBoard.h"

#include "cards/Card.h"
#include "cards/CardColor.h"
#include "cards/Draggable.h"
#include "platform/graphics/Text.h"
#include "platform/physics/BoxCollider2D.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace QEL;
using namespace Platform;

namespace
{

TEST(QELSentenceCardShowTest, ConversationNamesShowTheirLevelApart)
{
    struct Case
    {
        const char* text;
        const char* type;
        const char* caption;
        const char* level; // nullptr: no level shown
    };
    // The last word becomes the level and the rest the caption. " Rainy  day 10 " loses its outer
    // spaces but keeps the double one inside; a lone "Weather" is all level, with an empty
    // caption. Types other than Conversation are not split.
    for (Case c :
         {Case{"Weather 2", "Conversation", "Weather", "Level 2"},
          Case{" Rainy  day 10 ", "Conversation", "Rainy  day", "Level 10"},
          Case{"Weather", "Conversation", "", "Level Weather"},
          Case{"Weather 2", "Topic", "Weather 2", nullptr}, Case{"Weather 2", "", "Weather 2", nullptr}})
    {
        CardBoard board;
        QELSentenceCard* card = board.Card({0, 0}, c.text, c.type);
        SCOPED_TRACE(c.text);
        // The sentence card keeps the text as given, outer spaces included; only the visual's
        // caption is split.
        EXPECT_EQ(card->GetText(), c.text);
        EXPECT_EQ(card->GetCard()->GetText(), c.caption);
        EXPECT_EQ(card->GetCard()->_textLevelBG->ActiveSelf(), c.level != nullptr);
        if (c.level != nullptr)
        {
            EXPECT_EQ(card->GetCard()->_textLevel->GetText(), c.level);
        }
    }
}

TEST(QELSentenceCardShowTest, ColliderLeansToTheTurnsSideAndSetDataIsRefused)
{
    CardBoard board;
    QELSentenceCard* card = board.Card({0, 0});
    const Vec2 size = card->Object()->Size();
    auto* collider = card->Object()->GetComponent<BoxCollider2D>();
    // Ten units wider and shifted by five, the box reaches ten units past the left edge and ends
    // flush with the right one. Turn::Right mirrors this.
    EXPECT_EQ(collider->Offset(), (Vec2{-5, 0}));
    EXPECT_EQ(collider->Size(), (Vec2{size.x + 10, size.y}));
    card->Show(std::make_shared<QELPhrase>(std::string("a"), std::string("a")), 0, Turn::Right, 1);
    EXPECT_EQ(collider->Offset(), (Vec2{5, 0}));
    EXPECT_THROW(card->SetData({}), std::logic_error);
}

class HintTest : public ::testing::Test
{
protected:
    Rgba Connector(QELSentenceCard* c) const { return c->_connector->GetComponent<Image>()->GetColor(); }
    Rgba SlotColor(SceneObject* s) const { return s->GetComponent<Image>()->GetColor(); }

    // Steps frames for `seconds`, listing each new colour the slot takes.
    std::vector<Rgba> Flashes(SceneObject* s, float seconds)
    {
        std::vector<Rgba> seen;
        Rgba last = SlotColor(s);
        // Adding a half before the cast rounds to the nearest frame count, so 4.98 s at 0.02 s a
        // frame gives 249 and not 248 through float error.
        for (int i = 0; i < static_cast<int>(seconds / CardBoard::Frame + 0.5f); ++i)
        {
            board.driver.StepFrame();
            if (SlotColor(s) != last)
                seen.push_back(last = SlotColor(s));
        }
        return seen;
    }

    // One full flash: the six palette colours in order, then the slot's own green.
    std::vector<Rgba> Cycle() const
    {
        std::vector<Rgba> colours;
        for (int i = 0; i < 6; ++i)
            colours.push_back(CardColor::GetColor(i));
        colours.push_back(green);
        return colours;
    }

    // Members are initialised in this order: the slot needs both the colour and the board, and the
    // card needs the board.
    const Rgba green{0.2f, 0.6f, 0.3f, 1};
    CardBoard board;
    SceneObject* slot = board.Slot({0, -3}, green);
    QELSentenceCard* card = board.Card({-5, 2});
};

TEST_F(HintTest, FlashesTenCyclesFrom5SecondsThenGivesTheSlotItsColourBack)
{
    board.Link();
    card->SetSlot(slot);
    EXPECT_EQ(Connector(card), green);

    EXPECT_TRUE(Flashes(slot, 4.98f).empty());
    EXPECT_EQ(Connector(card), green);
    // 5.02 s after SetSlot, so the first palette colour has just appeared on both slot and
    // connector.
    board.driver.AdvanceSeconds(0.04f);
    EXPECT_EQ(SlotColor(slot), CardColor::GetColor(0));
    EXPECT_EQ(Connector(card), CardColor::GetColor(0));
    // While the slot flashes, its real colour is kept here.
    EXPECT_EQ(board.slotHint->color, green);

    std::vector<Rgba> seen = Flashes(slot, 47.0f);
    std::vector<Rgba> expected = Cycle();
    // The first colour was already showing when the watch began. Ten cycles of seven colours
    // therefore leave 69 changes to see.
    expected.erase(expected.begin());
    for (int i = 1; i < 10; ++i)
        for (Rgba c : Cycle())
            expected.push_back(c);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(SlotColor(slot), green);
    EXPECT_EQ(Connector(card), green);
    // The hint outlasts its last colour change for a while; the kept colour is cleared once it has
    // ended.
    EXPECT_TRUE(board.driver.StepUntil([&] { return !card->IsHinting(); }, 5.0f));
    EXPECT_EQ(board.slotHint->color, QELSentenceCard::NoColor);
    EXPECT_TRUE(Flashes(slot, 10.0f).empty());
}

TEST_F(HintTest, ASecondSetSlotLeavesOneHint)
{
    const Rgba blue{0.1f, 0.2f, 0.9f, 1};
    SceneObject* next = board.Slot({4, -3}, blue);
    board.Link();
    card->SetSlot(slot);
    board.driver.AdvanceSeconds(5.25f); // mid-flash on the first slot
    card->SetSlot(next);
    EXPECT_EQ(Connector(card), blue);
    slot->GetComponent<Image>()->SetColor(green); // the rail fills or recolours it
    // This watch ends just past the new 5 s wait, so it covers the time in which the first hint
    // would have gone on flashing.
    EXPECT_TRUE(Flashes(slot, 5.04f).empty());
    EXPECT_EQ(SlotColor(next), CardColor::GetColor(0)); // 5 s after the second SetSlot
    EXPECT_TRUE(Flashes(slot, 12.0f).empty());
    card->HideHint();
    EXPECT_TRUE(Flashes(next, 10.0f).empty());
}

TEST_F(HintTest, HidingStopsTheHintAndTakesTheCardOutOfPlay)
{
    board.Link();
    card->SetSlot(slot);
    board.driver.AdvanceSeconds(5.25f);
    ASSERT_NE(SlotColor(slot), green);
    card->Hide();
    // Hide gives the colour back at once, without waiting for a frame.
    EXPECT_EQ(SlotColor(slot), green);
    EXPECT_FALSE(card->IsHinting());
    EXPECT_FALSE(card->GetCard()->Object()->ActiveSelf());
    EXPECT_TRUE(Flashes(slot, 10.0f).empty());

    // Pressed and dragged onto its slot, it stays where it floats and never attaches.
    bool attached = false;
    card->SetOnAttach([&](SceneObject*, SceneObject*) { attached = true; });
    const Vec2 at = card->GetSnapPoint();
    board.DragCard(card, {0, -3});
    // The card goes on floating while it is dragged at, so its place is compared with some slack.
    EXPECT_LT(CardBoard::Distance(card->GetSnapPoint(), at), 0.2f);
    board.driver.PointerUp(board.driver.ScreenPointOf({0, -3, 0}));
    EXPECT_FALSE(attached);
    EXPECT_FALSE(board.OopsPlayed());
}

TEST_F(HintTest, AHintStopsWhenAnotherCardFillsItsSlot)
{
    QELSentenceCard* other = board.Card({5, 2});
    board.Link();
    card->SetSlot(slot);
    other->SetSlot(slot);
    other->SetOnAttach([&](SceneObject* s, SceneObject*) { s->GetComponent<StandInSlot>()->Activate(); });
    board.driver.AdvanceSeconds(5.8f); // in the pause after the first flash
    ASSERT_EQ(SlotColor(slot), green);

    // The other card is dragged in and attaches, mid-hint.
    board.DragCard(other, {0, -2.5f});
    board.driver.PointerUp(board.driver.ScreenPointOf({0, -2.5f, 0}));
    ASSERT_TRUE(other->Selected());
    EXPECT_EQ(Connector(other), CardColor::GetColor(5));
    EXPECT_EQ(CardBoard::Mov(other).GetCharge(), 0.0f);

    EXPECT_TRUE(Flashes(slot, 12.0f).empty());
    // The filled slot keeps its new colour: the stopped hint must not put the old green back over
    // it.
    EXPECT_EQ(SlotColor(slot), CardColor::GetColor(5));
    EXPECT_FALSE(card->IsHinting());
}

TEST_F(HintTest, ANewSentenceForgetsTheColourOfACardDestroyedMidHint)
{
    board.Link();
    card->SetSlot(slot);
    board.driver.AdvanceSeconds(5.25f);
    ASSERT_EQ(board.slotHint->color, green);
    // The card goes without HideHint, so the colour it kept on the board outlives it until the
    // next card is dealt.
    board.driver.GetScene().Destroy(card->Object());
    board.driver.StepFrame();
    board.Card({0, 2});
    EXPECT_EQ(board.slotHint->color, QELSentenceCard::NoColor);
}

} // namespace
