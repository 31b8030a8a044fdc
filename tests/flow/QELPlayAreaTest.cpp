/*
 * Plays whole conversations on a simulated board and checks what the play area reports back. Most
 * tests parse a JSON dialogue, load it into a QELPlayArea placed on a BoardTable's board object,
 * then move pointer and engine time through the table's driver. The play area answers through its
 * handlers, which the fixture records in order of arrival, and through the state of the board.
 * Time passes only when a test advances it, so the waits between load, attach, swipe and check are
 * part of each scenario. The last test builds its own tables instead of using the fixture, because
 * it needs two separate runs over one data folder.
 */
#include "flow/QELPlayArea.h"

#include "BoardTable.h"
#include "PictureServer.h"

#include "board/Boundary.h"
#include "cards/Card.h"
#include "cards/QELIconButton.h"
#include "media/CardImage.h"
#include "platform/net/DataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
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

// One call of a play area handler: kind says which handler ran, phrase and turn are the arguments
// it was given. The phrase is null for a back event and for a conversation that ended without a
// choice.
struct Event
{
    std::string kind;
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

    // Wraps the dialogue in a one-conversation list, since the parser takes a list; at(0) throws
    // if nothing was parsed. The vocabulary is empty, so these cards have text but no symbol. It
    // may be called again while a conversation is still running, which several tests rely on.
    void Load(const std::string& dialogue, Turn turn = Turn::Left)
    {
        auto record =
            ContentReader::ParseConversations(
                R"([{"name":"t 1","vocabulary":{},"dialogue":)" + dialogue + "}]", "convs.json", true)
                .at(0);
        area->LoadConversation(record, turn);
        table.driver.AdvanceSeconds(1.2f);
    }

    // Destroyed objects can still be in the spawner's list, so they are skipped; otherwise the
    // remains of an earlier draw would be counted too.
    int Count(const std::string& name) const
    {
        int n = 0;
        for (SceneObject* o : table.spawner->Spawned())
            if (!o->IsDestroyed() && o->Name() == name)
                ++n;
        return n;
    }
    // Walls are recognised by their Boundary component, not by name.
    int Walls() const
    {
        int n = 0;
        for (SceneObject* o : table.spawner->Spawned())
            if (!o->IsDestroyed() && o->GetComponent<Boundary>() != nullptr)
                ++n;
        return n;
    }
    // A button that does not exist counts as not shown, and so does one whose parent is inactive.
    static bool Shown(QELIconButton* b) { return b != nullptr && b->Object()->ActiveInHierarchy(); }
    void Tap(QELIconButton* b)
    {
        // The driver taps in screen points while the button stands in world units, hence the
        // conversion. The button must exist; there is no null check here.
        const Vec3 at = b->Object()->Position();
        table.driver.Tap(table.ScreenPoint({at.x, at.y}));
    }
    // Fills the sentence by the pointer and swipes it away from the speaker; waits out the send.
    void PlaySentence(const std::string& text)
    {
        table.driver.AdvanceSeconds(1.2f); // the cards settle
        table.Attach(table.Card(text));
        table.driver.AdvanceSeconds(1.0f);
        // The side is read before the send changes it: Left swipes +300, to the right, and Right
        // swipes -300.
        table.Swipe(area->GetTurn() == Turn::Left ? 300.0f : -300.0f);
        table.driver.AdvanceSeconds(4.5f);
    }

    BoardTable table;
    // Not owned: the component belongs to the board's object and lives as long as the table.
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
    // The order of the cases matters. Screens 3 and -1 come after screen 2 and must leave its
    // buttons as they were: back shown, the other two hidden.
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
    // The second load replaces a conversation still in play. Were the first draw's objects kept,
    // there would be six walls and two of each button.
    Load(TwoSentences, Turn::Right);
    EXPECT_EQ(Walls(), 3);
    for (const char* name : {"Refresh Button", "Back Button", "Settings Button"})
        EXPECT_EQ(Count(name), 1) << name;

    // Back while Right plays: one event, absent phrase, Left.
    area->SetupScreen(2);
    Tap(area->BackButton());
    // Exactly one event also shows that drawing twice did not attach the handler twice, which
    // would give two events for one tap.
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
    Tap(area->SettingsButton());
    // The settings button raises none of the three events, so the count stays at 2; its tap shows
    // up as a message instead.
    EXPECT_EQ(events.size(), 2u);
    ASSERT_FALSE(table.messages.empty());
    EXPECT_EQ(table.messages.back(), QELHelper::HomeMessage);
}

TEST_F(PlayAreaTest, SentencesAlternateSidesUntilTheEndReportsTheSelectionAndTheNextSide)
{
    Load(TwoSentences);
    area->SetupScreen(2);
    PlaySentence("hello");
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(area->GetTurn(), Turn::Right);
    EXPECT_EQ(table.board->ShownTurn(), Turn::Right);
    // Screen 2 was chosen before the first sentence, and its buttons must survive the change to
    // the second one.
    EXPECT_TRUE(Shown(area->BackButton()));
    EXPECT_FALSE(Shown(area->RefreshButton()));
    PlaySentence("bye");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, "finished");
    EXPECT_EQ(events[0].phrase, nullptr);
    // The reported turn is the side that speaks next: Left said "hello", Right said "bye", so Left
    // follows.
    EXPECT_EQ(events[0].turn, Turn::Left);
    EXPECT_EQ(area->GetConversation(), nullptr);
    EXPECT_EQ(Walls(), 0);
    EXPECT_TRUE(table.board->GetSentenceCards().empty()) << "the destroyed cards are let go";

    // The same play area takes a new conversation after finishing one. Clearing the list makes
    // index 0 the new conversation's event.
    events.clear();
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
    table.driver.AdvanceSeconds(1.0f);
    // Back, and the manager hands over another conversation while the rail still drives off.
    Load(TwoSentences);
    EXPECT_FALSE(table.BubblesOn());
    // Longer than the 4.5 seconds a complete send is given elsewhere, so a finish left over from
    // the old swipe would have arrived by now.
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

    // Each pass loads the question afresh. Going straight to "tea" must give true; dragging "milk"
    // first must give false, although "tea" is attached in the end.
    for (bool wrongFirst : {false, true})
    {
        SCOPED_TRACE(wrongFirst ? "a wrong card first" : "straight to the answer");
        Load(question);
        EXPECT_TRUE(area->AskedAQuestion());
        table.Attach(table.Card("I drink"));
        table.driver.AdvanceSeconds(1.2f);
        if (wrongFirst)
        {
            const Vec2 at = table.ScreenPoint(table.Card("milk")->GetSnapPoint());
            table.driver.PointerDown(at);
            // The wrong card is picked up at its snap point, moved 40 pixels both ways and
            // released, so it is tried without being attached through the table.
            table.driver.PointerMove({at.x + 40, at.y + 40});
            table.driver.PointerUp({at.x + 40, at.y + 40});
            table.driver.AdvanceSeconds(1.2f);
        }
        table.Attach(table.Card("tea"));
        EXPECT_EQ(area->AnsweredEveryQuestionFirstTime(), !wrongFirst);
    }
}

// Offline, a conversation whose pictures cannot be had still shows every card (its caption on the face)
// and tells the player once how many pictures are missing.
TEST_F(PlayAreaTest, MissingPicturesAreToldOnceAndTheirCardsShowTheirCaptions)
{
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qel-play-missing-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Set before the conversation is loaded, so that its pictures are looked for in this folder.
    table.driver.GetEngine().GetService<DataFolder>().SetPath(dir.string());
    std::vector<std::string> notices;
    area->SetOnNotice([&](const std::string& line) { notices.push_back(line); });
    // Nothing listens on port 9: each download fails at once.
    auto record = ContentReader::ParseConversations(
                      R"([{"name":"t 1","vocabulary":{
                            "a":{"symbolId":"a","symbolUri":"http://127.0.0.1:9/a.png"},
                            "b":{"symbolId":"b","symbolUri":"http://127.0.0.1:9/b.png"}},
                          "dialogue":[{"sentence":[{"text":"apple","symbolId":"a"},{"text":"bee","symbolId":"b"},
                                                   {"text":"again","symbolId":"a"}]}]}])",
                      "convs.json", true)
                      .at(0);
    area->LoadConversation(record, Turn::Left);
    table.driver.AdvanceSeconds(1.2f);
    // Three cards but two pictures: "apple" and "again" share symbol a, so the count goes by
    // picture, not by card. The vector also proves there was a single notice.
    EXPECT_EQ(notices,
              std::vector<std::string>{"2 pictures could not be loaded: their cards show their captions"});
    ASSERT_EQ(table.board->GetSentenceCards().size(), 3u);
    for (IQELCard* c : table.board->GetSentenceCards())
    {
        Card* face = dynamic_cast<QELSentenceCard*>(c)->GetCard();
        EXPECT_TRUE(face->PictureMissing()) << c->GetText();
        EXPECT_EQ(face->_faceCaption->GetText(), c->GetText());
    }
    std::filesystem::remove_all(dir);
}

} // namespace

// An author's stray spaces about a picture's URL make no other picture: it is fetched, kept and found
// again on the device (in a later run, with the server gone) as the URL without them.
TEST(PlayAreaPicturesTest, AUrlWithSpacesAboutItShowsItsPictureFetchedAndThenFromTheDevice)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qel-play-spaced-" + std::to_string(::getpid()));
    // Emptied first, because a picture left by an earlier process with the same id would be found
    // on disk and the request count below would be 0.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto server = std::make_unique<Testing::PictureServer>();
    const std::string url = server->Url("/pics/apple.png");
    // Symbols a and b name the same picture with different white space around it. In the raw
    // string \t stays as two characters, which the JSON parser then reads as a tab.
    const std::string conversation = R"([{"name":"t 1","vocabulary":{
          "a":{"symbolId":"a","symbolUri":"  )" +
                                     url + R"( \t"},
          "b":{"symbolId":"b","symbolUri":" )" +
                                     url + R"("}},
        "dialogue":[{"sentence":[{"text":"apple","symbolId":"a"},{"text":"again","symbolId":"b"}]}]}])";
    // Each call builds a new table with its own engine, so only the data folder carries over from
    // one run to the next.
    auto play = [&] {
        BoardTable table;
        table.driver.GetEngine().GetService<DataFolder>().SetPath(dir.string());
        auto& area = table.boardObject->AddComponent<QELPlayArea>(
            QELPlayAreaDef{.spawner = table.spawner, .board = table.board});
        std::vector<std::string> notices;
        area.SetOnNotice([&](const std::string& line) { notices.push_back(line); });
        area.LoadConversation(ContentReader::ParseConversations(conversation, "convs.json", true).at(0),
                              Turn::Left);
        table.driver.AdvanceSeconds(1.2f);
        // The handler is called exactly once here too, even though no picture is missing.
        EXPECT_EQ(notices, std::vector<std::string>{""}) << "nothing to tell";
        ASSERT_EQ(table.board->GetSentenceCards().size(), 2u);
        for (IQELCard* c : table.board->GetSentenceCards())
            EXPECT_FALSE(dynamic_cast<QELSentenceCard*>(c)->GetCard()->PictureMissing()) << c->GetText();
    };
    play();
    EXPECT_EQ(server->Requests("/pics/apple.png"), 1) << "one picture, fetched once";
    // The file name is computed from the URL without spaces, so the file is found only if the
    // picture was stored under that form.
    EXPECT_TRUE(std::filesystem::exists(dir / "images" / CardImage::LocalFileName(url)));
    // With the server gone, the second run can get the picture only from the data folder.
    server.reset();
    play();
    std::filesystem::remove_all(dir);
}
