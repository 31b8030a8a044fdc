/*
 * Plays short conversations on a board table and checks the buttons and walls drawn, whose turn it
 * is and what the play area reports. Load parses a dialogue from JSON, hands it over and lets time
 * pass; cards and buttons are then worked through the pointer, and the three callbacks append to
 * one list of events. Walls and buttons are counted among the objects of the table's spawner.
 * Sends and settling take game time, so the driver has to be advanced before their results are
 * checked.
 */
#include "flow/QELPlayArea.h"

#include "BoardTable.h"

#include "board/Boundary.h"
#include "cards/QELIconButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QEL;
using namespace Platform;

namespace
{

// Two sentences of one plain phrase each, the first naming the second, then the end.
const char* TwoSentences = R"([{"sentence":[{"text":"hello"}],"next":1},{"sentence":[{"text":"bye"}]}])";
// One choice; the option taken is the conversation's selection.
const char* OneChoice =
    R"([{"sentence":[{"choices":[{"text":"tea","type":"Topic"},{"text":"milk","type":"Topic"}]}]}])";

struct Event
{
    std::string kind;
    // Null when nothing was selected: on back, and at the end of a conversation without a choice,
    // such as TwoSentences.
    PhrasePtr phrase;
    Turn turn;
};

// The board table with the play area on the board's object, its three events recorded.
class PlayAreaTest : public ::testing::Test
{
protected:
    PlayAreaTest()
    {
        area = &table.boardObject->AddComponent<QELPlayArea>(
            QELPlayAreaDef{.spawner = table.spawner, .board = table.board});
        area->SetOnFinished([this](PhrasePtr p, Turn t) { events.push_back({"finished", p, t}); });
        area->SetOnRefresh([this](PhrasePtr p, Turn t) { events.push_back({"refresh", p, t}); });
        area->SetOnBack([this](PhrasePtr p, Turn t) { events.push_back({"back", p, t}); });
    }

    void Load(const std::string& dialogue, Turn turn = Turn::Left)
    {
        auto record =
            ContentReader::ParseConversations(
                R"([{"name":"t 1","vocabulary":{},"dialogue":)" + dialogue + "}]", "convs.json", true)
                .at(0);
        area->LoadConversation(record, turn);
        table.driver.AdvanceSeconds(1.2f);
    }

    // Destroyed objects are passed over, so after two loads this gives what is still on the table,
    // not everything ever spawned.
    int Count(const std::string& name) const
    {
        int n = 0;
        for (SceneObject* o : table.spawner->Spawned())
            if (!o->IsDestroyed() && o->Name() == name)
                ++n;
        return n;
    }
    int Walls() const
    {
        int n = 0;
        for (SceneObject* o : table.spawner->Spawned())
            if (!o->IsDestroyed() && o->GetComponent<Boundary>() != nullptr)
                ++n;
        return n;
    }
    // A button that does not exist counts as hidden, and so does an active one beneath an inactive
    // parent.
    static bool Shown(QELIconButton* b) { return b != nullptr && b->Object()->ActiveInHierarchy(); }
    void Tap(QELIconButton* b)
    {
        const Vec3 at = b->Object()->Position();
        table.driver.Tap(table.ScreenPoint({at.x, at.y}));
    }
    // Fills the sentence by the pointer and swipes it away from the speaker; waits out the send.
    void PlaySentence(const std::string& text)
    {
        table.driver.AdvanceSeconds(1.2f); // the cards settle
        table.Attach(table.Card(text));
        table.driver.AdvanceSeconds(1.0f);
        // The sign follows the turn: Left sends with +300, Right with -300.
        table.Swipe(area->GetTurn() == Turn::Left ? 300.0f : -300.0f);
        table.driver.AdvanceSeconds(4.5f);
    }

    BoardTable table;
    QELPlayArea* area = nullptr;
    std::vector<Event> events;
};

TEST_F(PlayAreaTest, ScreensShowTheirButtonsAndOtherNumbersChangeNothing)
{
    Load(TwoSentences);
    struct Case
    {
        int screen;
        bool back, settings, refresh;
    };
    // The order matters: -1 comes straight after 3, so it is expected to keep that screen's
    // buttons, with back alone shown. Screen 0 is the one case with settings in place of back.
    for (Case c : {Case{0, false, true, true}, Case{1, true, false, true}, Case{2, true, false, false},
                   Case{3, true, false, false}, Case{-1, true, false, false}})
    {
        area->SetupScreen(c.screen);
        table.driver.StepFrame();
        EXPECT_EQ(Shown(area->BackButton()), c.back) << c.screen;
        EXPECT_EQ(Shown(area->SettingsButton()), c.settings) << c.screen;
        EXPECT_EQ(Shown(area->RefreshButton()), c.refresh) << c.screen;
    }
}

TEST_F(PlayAreaTest, EveryDrawLeavesThreeWallsAndThreeButtonsEachWithOneListener)
{
    Load(TwoSentences);
    // Draws the table a second time; if the first draw's walls and buttons stayed, the counts
    // below would be 6 and 2.
    Load(TwoSentences, Turn::Right);
    EXPECT_EQ(Walls(), 3);
    for (const char* name : {"Refresh Button", "Back Button", "Settings Button"})
        EXPECT_EQ(Count(name), 1) << name;

    // Back while Right plays: one event, absent phrase, Left.
    area->SetupScreen(2);
    Tap(area->BackButton());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, "back");
    EXPECT_EQ(events[0].phrase, nullptr);
    EXPECT_EQ(events[0].turn, Turn::Left);

    area->SetupScreen(1);
    table.driver.StepFrame();
    Tap(area->RefreshButton());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].kind, "refresh");

    area->SetupScreen(0);
    table.driver.StepFrame();
    // Settings goes to the host and not to a callback, so the events stay at 2 and the last host
    // message is checked instead.
    Tap(area->SettingsButton());
    EXPECT_EQ(events.size(), 2u);
    ASSERT_FALSE(table.messages.empty());
    EXPECT_EQ(table.messages.back(), QELHelper::HomeMessage);
}

TEST_F(PlayAreaTest, SentencesAlternateSidesUntilTheEndReportsTheSelectionAndTheNextSide)
{
    Load(TwoSentences);
    area->SetupScreen(2);
    PlaySentence("hello");
    // The first sentence names index 1 as the next, so the conversation goes on without an event
    // and the turn passes to Right. Screen 2, set before it, still holds: back shown, refresh
    // hidden.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(area->GetTurn(), Turn::Right);
    EXPECT_EQ(table.board->ShownTurn(), Turn::Right);
    EXPECT_TRUE(Shown(area->BackButton()));
    EXPECT_FALSE(Shown(area->RefreshButton()));
    PlaySentence("bye");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, "finished");
    EXPECT_EQ(events[0].phrase, nullptr);
    EXPECT_EQ(events[0].turn, Turn::Left);
    EXPECT_EQ(area->GetConversation(), nullptr);
    EXPECT_EQ(Walls(), 0);
    EXPECT_TRUE(table.board->GetSentenceCards().empty()) << "the destroyed cards are let go";

    events.clear();
    // Left starts and there is only one sentence, so the side reported as next is Right.
    Load(OneChoice);
    PlaySentence("milk");
    ASSERT_EQ(events.size(), 1u);
    ASSERT_NE(events[0].phrase, nullptr);
    EXPECT_EQ(events[0].phrase->GetText().value_or(""), "milk");
    EXPECT_EQ(events[0].turn, Turn::Right);
}

TEST_F(PlayAreaTest, ANewConversationDuringASendIsNotFinishedByTheOldSendAndStopsTheBubbles)
{
    Load(OneChoice);
    table.Attach(table.Card("tea"));
    table.driver.AdvanceSeconds(1.0f);
    ASSERT_TRUE(table.BubblesOn());
    table.Swipe(300.0f);
    // One second falls inside the send, for which PlaySentence allows 4.5, so the load below
    // interrupts it.
    table.driver.AdvanceSeconds(1.0f);
    // Back, and the manager hands over another conversation while the rail still drives off.
    Load(TwoSentences);
    EXPECT_FALSE(table.BubblesOn());
    // Long enough for the old send to run out. OneChoice has a single sentence, so if its end
    // still counted, a finished event would be here.
    table.driver.AdvanceSeconds(5.0f);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(area->GetTurn(), Turn::Left);
    EXPECT_NE(table.Card("hello"), nullptr);
}

TEST_F(PlayAreaTest, AQuestionCountsAsAnsweredAtTheFirstTryUnlessAWrongCardWasDraggedAndLetGoFirst)
{
    const char* question =
        R"([{"sentence":[{"text":"I drink"},{"choices":[{"text":"tea","correct":true},{"text":"milk"}]}]}])";
    Load(OneChoice); // a choice without a correct option asks nothing
    EXPECT_FALSE(area->AskedAQuestion());

    for (bool wrongFirst : {false, true})
    {
        SCOPED_TRACE(wrongFirst ? "a wrong card first" : "straight to the answer");
        Load(question);
        EXPECT_TRUE(area->AskedAQuestion());
        table.Attach(table.Card("I drink"));
        table.driver.AdvanceSeconds(1.2f);
        if (wrongFirst)
        {
            // The wrong option is only picked up, moved by 40 on both axes and let go. That alone
            // spoils the first try, even though the right card is placed afterwards.
            const Vec2 at = table.ScreenPoint(table.Card("milk")->GetSnapPoint());
            table.driver.PointerDown(at);
            table.driver.PointerMove({at.x + 40, at.y + 40});
            table.driver.PointerUp({at.x + 40, at.y + 40});
            table.driver.AdvanceSeconds(1.2f);
        }
        table.Attach(table.Card("tea"));
        EXPECT_EQ(area->AnsweredEveryQuestionFirstTime(), !wrongFirst);
    }
}

} // namespace
