/*
 * Runs rows of coloured slots, and the spawner that makes them, on a simulated table. Each test
 * builds its own BoardTable, whose driver advances simulated time; the effects are then read from
 * the slots' colours, captions and Rigidbody2D velocities. The nudge and the drive are checked for
 * both sides, since Turn::Left sends a rail towards positive x and Turn::Right towards negative x.
 * The caption test plays a dialogue and places a card instead of using a bare rail.
 */
#include "BoardTable.h"
#include "layout/QELSettings.h"

#include "board/BasicSlot.h"
#include "cards/CardColor.h"
#include "platform/base/LogCapture.h"
#include "platform/physics/Rigidbody2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace QEL;
using namespace Platform;

namespace
{

// Init must follow the spawn: the slots that the tests index exist only after it. The rail hangs
// under t's canvas, so the pointer must not outlive t.
BasicSlots* MakeRail(BoardTable& t, int count, Turn turn)
{
    BasicSlots* rail = t.spawner->SpawnSlots(t.canvas);
    rail->Init(count, turn);
    return rail;
}

} // namespace

TEST(BasicSlotsTest, ColoursSlotsByIndexFromTheSidesOwnEdge)
{
    for (Turn turn : {Turn::Left, Turn::Right})
        for (int count = 1; count <= 8; ++count)
        {
            BoardTable t;
            BasicSlots* rail = MakeRail(t, count, turn);
            // A wrong size stops the test here, because the loop below dereferences GetSlot(i)
            // without a null check.
            ASSERT_EQ(rail->GetSlots().size(), static_cast<size_t>(count));
            EXPECT_EQ(rail->GetSlot(count), nullptr);
            for (int i = 0; i < count; ++i)
            {
                // Left counts colours up from slot 0, Right counts down from colour 4: its slot 0
                // has colour 4, slot 4 colour 0, and in a row of eight slot 7 asks for colour -3.
                // GetColor therefore has to accept negative indices.
                const Rgba want = CardColor::GetColor(turn == Turn::Left ? i : 4 - i);
                const Rgba got = rail->GetSlot(i)->GetComponent<BasicSlot>()->GetColor();
                EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b)
                    << "turn " << static_cast<int>(turn) << " count " << count << " slot " << i;
            }
            // The two ends differ: an index equal to the count gives null, a negative one throws.
            EXPECT_THROW(rail->GetSlot(-1), std::out_of_range);
        }
}

TEST(BasicSlotsTest, ReadyWaitsHalfASecondThenPushesEverySlotAwayAndUp)
{
    for (Turn turn : {Turn::Left, Turn::Right})
    {
        BoardTable t;
        BasicSlots* rail = MakeRail(t, 3, turn);
        t.driver.AdvanceSeconds(3.0f); // settled in the water
        std::vector<Vec2> before;
        for (SceneObject* s : rail->GetSlots())
            before.push_back(s->GetComponent<Rigidbody2D>()->Velocity());
        rail->Ready(turn);
        // 0.48 s and the later 0.06 s bracket the half second: the first reading is taken just
        // before it, the second at 0.54 s.
        t.driver.AdvanceSeconds(0.48f);
        for (size_t i = 0; i < 3; ++i)
        {
            const Vec2 v = rail->GetSlots()[i]->GetComponent<Rigidbody2D>()->Velocity();
            EXPECT_NEAR(v.x, before[i].x, 0.01f) << "untouched before the half second";
        }
        t.driver.AdvanceSeconds(0.06f);
        for (SceneObject* s : rail->GetSlots())
        {
            const Vec2 v = s->GetComponent<Rigidbody2D>()->Velocity();
            EXPECT_GT(turn == Turn::Left ? v.x : -v.x, 0.1f);
            EXPECT_GT(v.y, 0.0f);
        }
    }
}

TEST(BasicSlotsTest, TheDriveAcceleratesAwayFromTheSpeakerAndReportsOnceAfterFourSeconds)
{
    for (Turn turn : {Turn::Left, Turn::Right})
    {
        BoardTable t;
        BasicSlots* rail = MakeRail(t, 2, turn);
        t.driver.AdvanceSeconds(1.0f);
        int done = 0;
        rail->SwitchTurn(turn, [&] {
            ++done;
            return false;
        });
        const float sign = turn == Turn::Left ? 1.0f : -1.0f;
        float last = 0.0f;
        for (int second = 0; second < 3; ++second)
        {
            t.driver.AdvanceSeconds(1.0f);
            const float vx = sign * rail->GetSlot(0)->GetComponent<Rigidbody2D>()->Velocity().x;
            // Each second has to add more than 1 to the speed, so a drive at constant speed fails
            // in the second round.
            EXPECT_GT(vx, last + 1.0f) << "second " << second;
            last = vx;
        }
        EXPECT_EQ(done, 0);
        EXPECT_TRUE(rail->IsMoving());
        // Brings the total to 4.05 s, just past the end of the drive; the five seconds after that
        // show that the report is not repeated.
        t.driver.AdvanceSeconds(1.05f);
        EXPECT_EQ(done, 1);
        EXPECT_FALSE(rail->IsMoving());
        t.driver.AdvanceSeconds(5.0f);
        EXPECT_EQ(done, 1);
    }
}

TEST(BasicSlotsTest, ASmoothingTimeOfZeroIsRefused)
{
    BoardTable t;
    LogCapture log;
    // The capture copies the old template before the assignment replaces it. Calling
    // _slotsTemplate by name inside the lambda would make it call itself. The zero is written
    // after inner has added the component, and before MakeRail calls Init.
    t.spawner->_slotsTemplate = [inner = t.spawner->_slotsTemplate](SceneObject& root) {
        inner(root);
        root.GetComponent<BasicSlots>()->_smoothing = 0.0f;
    };
    BasicSlots* rail = MakeRail(t, 2, Turn::Left);
    EXPECT_GT(rail->_smoothing, 0.0f);
    rail->SwitchTurn(Turn::Left, [] { return false; });
    t.driver.AdvanceSeconds(1.0f);
    const Vec2 v = rail->GetSlot(0)->GetComponent<Rigidbody2D>()->Velocity();
    // Dividing by a zero time would give an infinity or NaN; isfinite rejects both.
    EXPECT_TRUE(std::isfinite(v.x) && v.x > 0.0f);
}

TEST(QELSpawnerTest, ClearDestroysEverySpawnedObjectWithItsChildrenAndTwiceIsHarmless)
{
    BoardTable t;
    QELSpawner& s = *t.spawner;
    EXPECT_NE(s.SpawnCard(t.canvas), nullptr);
    EXPECT_NE(s.SpawnSentenceCard(t.canvas), nullptr);
    EXPECT_NE(s.SpawnSlots(t.canvas), nullptr);
    EXPECT_NE(s.SpawnTurnIndicator(t.canvas), nullptr);
    EXPECT_NE(s.SpawnBoundary(t.canvas), nullptr);
    EXPECT_NE(s.SpawnSwipeHint(t.canvas), nullptr);
    EXPECT_NE(s.SpawnIconbutton(t.canvas), nullptr);
    // Gives the rail three child slots. They do not count as spawned: the list still holds seven
    // entries, one for each Spawn call above.
    dynamic_cast<BasicSlots*>(t.driver.Find("Slots")->GetComponent<BasicSlots>())->Init(3, Turn::Left);
    EXPECT_EQ(s.Spawned().size(), 7u);
    s.Clear();
    // Cleared and spawned anew in one frame: the new copy lives on.
    BasicSlots* again = s.SpawnSlots(t.canvas);
    t.driver.StepFrame();
    // The new rail was never given Init, so a Slot found here could only be a child of the cleared
    // one.
    EXPECT_EQ(t.driver.FindAll("Slot", true).size(), 0u);
    EXPECT_EQ(t.driver.Find("SentenceCard", true), nullptr);
    EXPECT_EQ(t.driver.Find("Slots", true), again->Object());
    s.Clear();
    s.Clear();
    t.driver.StepFrame();
    EXPECT_TRUE(s.Spawned().empty());
    EXPECT_EQ(t.driver.Find("Slots", true), nullptr);
}

// The captionScale setting reaches the placed cards' captions in their slots as it does the cards':
// twice the default at 2, however many slots the sentence has; a caption the slot would not hold so
// is set smaller, but never below the default.
TEST(BasicSlotsTest, TheSlotsCaptionsFollowTheCaptionScale)
{
    struct Sizes
    {
        float slot, card;
    };
    struct Case
    {
        const char* dialogue;
        const char* word;
        bool whole; // the slot holds it at twice the size
    };
    for (const Case& c : {Case{R"([{"sentence":[{"text":"hello"}]}])", "hello", true},
                          Case{R"([{"sentence":[{"text":"hello"},{"text":"a"},{"text":"b"},{"text":"c"},
                                               {"text":"d"},{"text":"e"}]}])",
                               "hello", true},
                          Case{R"([{"sentence":[{"text":"Yes! And the apple is"},{"text":"red"}]}])",
                               "Yes! And the apple is", false}})
    {
        SCOPED_TRACE(c.dialogue);
        // Plays the dialogue on a fresh table at the given scale and places the card in slot 0.
        // The sizes are returned as plain floats because the table and its texts are gone when the
        // lambda returns.
        auto placed = [&](float captionScale) {
            BoardTable t;
            PlaySettings settings;
            settings.captionScale = captionScale;
            t.driver.GetEngine().GetService<QELSettings>().Set(settings);
            t.Play(c.dialogue);
            t.driver.AdvanceSeconds(1.2f);
            t.Attach(t.Card(c.word));
            EXPECT_TRUE(t.Card(c.word)->Selected());
            const Text* caption = t.Slot(0)->GetComponent<BasicSlot>()->_text;
            EXPECT_EQ(caption->GetText(), c.word);
            return Sizes{caption->FontSize(), t.Card(c.word)->GetCard()->_text->FontSize()};
        };
        const Sizes plain = placed(1.0f);
        const Sizes large = placed(2.0f);
        // The card's own caption doubles in all three cases, even where the slot's cannot.
        EXPECT_FLOAT_EQ(large.card, 2.0f * plain.card);
        if (c.whole)
            EXPECT_FLOAT_EQ(large.slot, 2.0f * plain.slot);
        else
        {
            // With a plain size of 20, for example, the slot's caption must lie strictly between
            // 20 and 40.
            EXPECT_GT(large.slot, plain.slot);
            EXPECT_LT(large.slot, 2.0f * plain.slot);
        }
    }
}
