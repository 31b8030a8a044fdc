/*
 * Plays short conversations on a board table through simulated pointer input and checks what the
 * session recorder logs. Each test has a temporary folder of its own; the play area and the
 * recorder sit on the same board object, and the recorder is given the play area and a fixed clock
 * origin. A test sets the options, loads or plays the dialogue while advancing the game clock,
 * then looks at the running session or reads the log back from disk. The waits between gestures
 * matter, since they shape the hint flag, the measured seconds and the event times.
 */
#include "flow/QELSessionRecorder.h"

#include "BoardTable.h"
#include "layout/QELSettings.h"

#include "flow/QELPlayArea.h"
#include "platform/base/LogCapture.h"
#include "platform/net/DataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace QEL;
using namespace Platform;

namespace
{

namespace fs = std::filesystem;

// A question after a plain card, then the other side's answer.
const char* Dialogue = R"([{"sentence":[{"text":"I drink","symbolId":"drink"},
    {"choices":[{"text":"tea","symbolId":"tea","correct":true},{"text":"milk","symbolId":"milk"}]}],"next":1},
    {"sentence":[{"text":"yes","symbolId":"yes"}]}])";

constexpr double Origin = 1798243200.0; // 2026-12-26T00:00:00Z at game time 0

// The board table with the play area and the recorder on the board's object, logging into a
// folder of its own.
class SessionRecorderTest : public ::testing::Test
{
protected:
    // The data folder is set before the recorder exists, so nothing can be logged anywhere else.
    // The fixture keeps plain pointers to components that live on the board's object.
    SessionRecorderTest()
    {
        // googletest builds a new fixture for each test, so the counter separates tests of one
        // process and the process id separates runs side by side.
        static int count = 0;
        folder = fs::temp_directory_path() /
                 ("qel-session-log-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
        // Process ids are reused, so a folder left by a run that died could have this very name,
        // and its old logs would add to the session counts.
        fs::remove_all(folder);
        fs::create_directories(folder);
        table.driver.GetEngine().GetService<DataFolder>().SetPath(folder.string());
        area = &table.boardObject->AddComponent<QELPlayArea>();
        area->SetOnFinished([this](PhrasePtr, Turn) { ++finished; });
        recorder = &table.boardObject->AddComponent<QELSessionRecorder>();
        recorder->_playArea = area;
        // Game second 5 is therefore logged as 1798243205, and the month in the expected file name
        // follows from it.
        recorder->SetClockOrigin(Origin);
    }
    ~SessionRecorderTest() override { fs::remove_all(folder); }

    // Sets a whole new settings object, so every field other than these two goes back to its
    // default.
    void Settings(bool log, bool anonymize)
    {
        PlaySettings s;
        s.logSessions = log;
        s.anonymizeLogs = anonymize;
        table.driver.GetEngine().GetService<QELSettings>().Set(s);
    }

    // The dialogue handed to the play area, its cards in the water.
    void LoadDrinks()
    {
        // A copy of the first record, since the parsed list is a temporary that ends with this
        // statement. at(0) throws if nothing was parsed, which fails the test.
        auto record = ContentReader::ParseConversations(
                          std::string(R"([{"name":"Drinks 1","vocabulary":{},"dialogue":)") + Dialogue + "}]",
                          "convs.json", true)
                          .at(0);
        area->LoadConversation(record, Turn::Left);
        table.driver.AdvanceSeconds(1.2f);
    }

    // Plays the dialogue through the pointer: the plain card dragged, the wrong option dragged and
    // let go, a wait long enough for the slot hint, the answer tapped, a swipe; the answer dragged and
    // swiped by the other side.
    void PlayThrough()
    {
        LoadDrinks();
        table.Attach(table.Card("I drink"));
        table.driver.AdvanceSeconds(1.0f);
        // The point is taken before the press. The release lies 40 pixels off in x and y, so the
        // gesture is a drag and not a tap, and it makes one wrong try at the question.
        const Vec2 at = table.ScreenPoint(table.Card("milk")->GetSnapPoint());
        table.driver.PointerDown(at);
        table.driver.PointerMove({at.x + 40, at.y + 40});
        table.driver.PointerUp({at.x + 40, at.y + 40});
        table.driver.AdvanceSeconds(6.0f);
        table.driver.Tap(table.ScreenPoint(table.Card("tea")->GetSnapPoint()));
        table.driver.AdvanceSeconds(2.0f);
        // The sign follows the side that plays: positive for Left here, negative for Right at the
        // end.
        table.Swipe(300.0f);
        table.driver.AdvanceSeconds(4.5f);
        table.driver.AdvanceSeconds(1.2f);
        table.Attach(table.Card("yes"));
        table.driver.AdvanceSeconds(1.0f);
        table.Swipe(-300.0f);
        table.driver.AdvanceSeconds(4.5f);
    }

    std::vector<LogSession> Read()
    {
        std::vector<std::string> warnings;
        std::vector<LogSession> sessions = SessionLog::Read(folder.string(), &warnings);
        // A reader warning fails the test, so a damaged line cannot pass unnoticed. front() is
        // evaluated only when the expectation fails, hence never on an empty list.
        EXPECT_TRUE(warnings.empty()) << warnings.front();
        return sessions;
    }

    BoardTable table;
    QELPlayArea* area = nullptr;
    QELSessionRecorder* recorder = nullptr;
    fs::path folder;
    int finished = 0;
};

TEST_F(SessionRecorderTest, AConversationPlayedByThePointerIsOneSessionWithItsEventsInOrder)
{
    PlayThrough();
    ASSERT_EQ(finished, 1);
    ASSERT_TRUE(fs::exists(folder / "logs" / "2026-12.jsonl"));
    const std::vector<LogSession> sessions = Read();
    ASSERT_EQ(sessions.size(), 1u);
    const LogSession& s = sessions[0];
    EXPECT_EQ(s.board, "Drinks 1");
    ASSERT_TRUE(s.ended.has_value());
    EXPECT_GT(*s.ended, s.started);
    EXPECT_FALSE(s.reward); // the question was not answered at the first try
    EXPECT_NEAR(s.started, Origin + 0.0, 0.1);

    struct Expected
    {
        std::string type, text, side, input;
        int wrong;
        bool hint;
    };
    // The tally follows the card that answers the question, and an utterance comes with the swipe
    // that ends a turn. Only tea has wrong 1 and a hint, because milk was tried first and 6 s went
    // by before the tap. Both fields are compared for button events alone.
    const std::vector<Expected> expected = {
        {"button", "I drink", "Left", "drag", 0, false},
        {"button", "tea", "Left", "tap", 1, true},
        {"", "tea", "Left", "", 0, false}, // the question's tally
        {"utterance", "I drink tea", "Left", "drag", 0, false},
        {"button", "yes", "Right", "drag", 0, false},
        {"utterance", "yes", "Right", "drag", 0, false},
    };
    ASSERT_EQ(s.events.size(), expected.size());
    double last = s.started;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE("event " + std::to_string(i));
        const LogEvent& e = s.events[i];
        const Expected& x = expected[i];
        EXPECT_EQ(e.type, x.type);
        EXPECT_EQ(e.type == "button" ? e.label : e.text, x.text);
        EXPECT_EQ(e.side, x.side);
        EXPECT_EQ(e.input, x.input);
        // Equal times are allowed, as a card and its tally can belong to the same moment.
        EXPECT_GE(e.time, last);
        last = e.time;
        if (e.type == "button")
        {
            EXPECT_EQ(e.boardId, "Drinks 1");
            EXPECT_EQ(e.wrong, x.wrong);
            EXPECT_EQ(e.hint, x.hint);
            EXPECT_GT(e.seconds, 0.0);
        }
    }
    EXPECT_EQ(s.events[0].buttonId, "drink");
    EXPECT_EQ(s.events[1].buttonId, "tea");
    // Stops here when the value is absent, because reading an empty optional is undefined.
    ASSERT_TRUE(s.events[2].correct.has_value());
    EXPECT_FALSE(*s.events[2].correct);
    // The tea card came after the 1 s of the plain card, the wrong card and the 6 s wait.
    EXPECT_GT(s.events[1].seconds, 8.0);
}

TEST_F(SessionRecorderTest, OffWritesNothingAndAnonymisedSessionsStartAtTheFixedEpoch)
{
    // With logging off not even the folder may appear. The same board then plays again, so the
    // single session found below has to be the second play.
    Settings(false, false);
    PlayThrough();
    EXPECT_FALSE(fs::exists(folder / "logs"));

    Settings(true, true);
    PlayThrough();
    const std::vector<LogSession> sessions = Read();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_TRUE(sessions[0].anonymized);
    EXPECT_EQ(SessionLog::FormatTime(sessions[0].started), "2000-01-01T00:00:00.000+00:00");
    EXPECT_EQ(sessions[0].events.size(), 6u);
    EXPECT_EQ(sessions[0].events[3].text, "I drink tea");        // the conversation's own words are kept
    EXPECT_FALSE(fs::exists(folder / "logs" / "2000-01.jsonl")); // filed by the real month
}

TEST_F(SessionRecorderTest, AFolderThatCannotBeWrittenIsOneLogLineAndTheGamePlaysOn)
{
    // A plain file under this name makes it impossible to create the directory. The temporary
    // stream closes at the end of the statement, so the file is complete before play begins.
    std::ofstream(folder / "logs") << "a file where the folder belongs";
    LogCapture log;
    PlayThrough();
    EXPECT_EQ(finished, 1);
    int lines = 0;
    // rfind at position 0 tests for a prefix. One play makes several events, yet the failure has
    // to be reported exactly once.
    for (const std::string& line : log.Lines())
        lines += line.rfind("Session log not written: ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(lines, 1);
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->Current(), nullptr); // the session ended all the same
}

TEST_F(SessionRecorderTest, ACardTakenBackIsABackspaceActionAndItsNextPlacingAButtonAgain)
{
    PlaySettings settings;
    settings.undo = true;
    table.driver.GetEngine().GetService<QELSettings>().Set(settings);
    LoadDrinks();
    // Pressing a placed card for a second without moving takes it back. The point is looked up on
    // each call, because the card lies somewhere else once it has been placed.
    auto takeBack = [this](const std::string& text) {
        const Vec2 at = table.ScreenPoint(table.Card(text)->GetSnapPoint());
        table.driver.PointerDown(at);
        table.driver.AdvanceSeconds(1.0f);
        table.driver.PointerUp(at);
        table.driver.AdvanceSeconds(1.0f);
    };
    table.Attach(table.Card("I drink"));
    takeBack("I drink");
    table.Attach(table.Card("I drink"));
    // The right answer taken back and placed again is tallied once, right at the first try.
    table.Attach(table.Card("tea"));
    takeBack("tea");
    table.Attach(table.Card("tea"));

    const LogSession* s = recorder->Current();
    ASSERT_NE(s, nullptr);
    std::vector<std::string> kinds;
    for (const LogEvent& e : s->events)
        kinds.push_back(e.type.empty() ? "tally " + e.text
                                       : e.type + " " + (e.type == "action" ? e.action : e.label));
    EXPECT_EQ(kinds,
              (std::vector<std::string>{"button I drink", "action :backspace", "button I drink", "button tea",
                                        "tally tea", "action :backspace", "button tea"}));
    // Written as it happened, and read back the same.
    const std::vector<LogSession> read = Read();
    // The session is still open at this point, so its events must be in the file before any ending
    // is.
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].events.size(), kinds.size());
    EXPECT_EQ(read[0].events[1].action, ":backspace");
    EXPECT_EQ(read[0].events[1].side, "Left");
    EXPECT_TRUE(read[0].events[4].correct.value_or(false));
}

// No fixed digest is expected: the hash may change as long as equal texts agree, these two differ
// and the prefix stays.
TEST(SessionRecorderHash, TextsHashStablyAndApart)
{
    EXPECT_EQ(QELSessionRecorder::HashText("my dog Rex"), QELSessionRecorder::HashText("my dog Rex"));
    EXPECT_NE(QELSessionRecorder::HashText("my dog Rex"), QELSessionRecorder::HashText("my dog Max"));
    EXPECT_EQ(QELSessionRecorder::HashText("x").rfind("h:", 0), 0u);
}

} // namespace
