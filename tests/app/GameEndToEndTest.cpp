#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

// The shell played end to end as a user runs it: a separate headless process on a copy of the demo
// (pictures cached), driven through the pointer only, its host messages read back from the file.
namespace
{

namespace fs = std::filesystem;

class GameEndToEnd : public ::testing::Test
{
protected:
    GameEndToEnd()
    {
        dir = fs::temp_directory_path() /
              ("qel-e2e-" + std::to_string(::getpid()) + "-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        for (const char* part : {"content", "images"})
            fs::copy(fs::path(QEL_SOURCE_DIR) / "demo" / part, dir / "data" / part,
                     fs::copy_options::recursive);
    }
    ~GameEndToEnd() override { fs::remove_all(dir); }

    // The exit status of qel with `args` after the data folder and --headless.
    int Qel(const std::string& args) const
    {
        const std::string command = std::string(QEL_BINARY) + " --headless --data " +
                                    (dir / "data").string() + " " + args + " >" + (dir / "log.txt").string() +
                                    " 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::vector<std::string> Lines(const std::string& file) const
    {
        std::vector<std::string> lines;
        std::ifstream in(dir / file);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    static bool Starts(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }

    fs::path dir;
};

TEST_F(GameEndToEnd, AutoplayPlaysConversationsAndARecordingReplaysToTheSameMessages)
{
    const std::string messages = (dir / "m1.txt").string();
    ASSERT_EQ(Qel("--autoplay 2 --seconds 900 --seed 5 --messages " + messages + " --record " +
                  (dir / "rec.txt").string()),
              0);
    const std::vector<std::string> played = Lines("m1.txt");
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.front(), R"({"Action": "Start"})");
    int logged = 0;
    for (const std::string& m : played)
        logged += Starts(m, R"({"Action": "LogContent")") ? 1 : 0;
    // Two conversations, each reached through a topic picker: at least a topic and a conversation each.
    EXPECT_GE(logged, 4);

    const std::vector<std::string> rec = Lines("rec.txt");
    ASSERT_FALSE(rec.empty());
    const long lastFrame = std::stol(rec.back().substr(0, rec.back().find(' ')));
    ASSERT_EQ(Qel("--frames " + std::to_string(lastFrame + 300) + " --seed 5 --messages " +
                  (dir / "m2.txt").string() + " --replay " + (dir / "rec.txt").string()),
              0);
    const std::vector<std::string> replayed = Lines("m2.txt");
    ASSERT_GE(replayed.size(), played.size());
    EXPECT_EQ(std::vector<std::string>(replayed.begin(), replayed.begin() + static_cast<long>(played.size())),
              played);
}

TEST_F(GameEndToEnd, AConversationNamedOnTheCommandLineIsPlayedAndAnUnknownNameEndsWithStatusTwo)
{
    ASSERT_EQ(Qel("--conversation \"Fruit 1\" --autoplay 1 --seconds 300 --seed 2 --messages " +
                  (dir / "m.txt").string()),
              0);
    const std::vector<std::string> played = Lines("m.txt");
    ASSERT_GE(played.size(), 2u);
    EXPECT_EQ(played[0], R"({"Action": "Start"})");
    bool fruit = false;
    for (const std::string& m : played)
        fruit = fruit || m == R"({"Action": "LogContent", "Value": "Fruit 1"})";
    EXPECT_TRUE(fruit);

    EXPECT_EQ(Qel("--conversation \"No such\" --seconds 5"), 2);
    const std::vector<std::string> log = Lines("log.txt");
    bool said = false;
    for (const std::string& l : log)
        said = said || l.find("no conversation named \"No such\"") != std::string::npos;
    EXPECT_TRUE(said);
}

// Every way of playing, five demo conversations each, to their ends and their rewards: the shell's
// summary says all five ended, and the host heard the start, the conversations taken and the speech.
// The recording shows the way: drags move, taps never do, keys and the switch leave the pointer alone;
// and it replays the session exactly.
struct Way
{
    const char* method;
    bool pointer; // any pointer event at all
    bool moves;   // the pointer moves while pressed

    friend void PrintTo(const Way& w, std::ostream* os) { *os << w.method; }
};

class EveryInput : public GameEndToEnd, public ::testing::WithParamInterface<Way>
{
};

TEST_P(EveryInput, PlaysFiveConversationsEndToEnd)
{
    const Way way = GetParam();
    const std::string method = way.method;
    ASSERT_EQ(Qel("--autoplay 5 --autoplay-input " + method + " --seconds 3000 --seed 3 --messages " +
                  (dir / "m.txt").string() + " --record " + (dir / "rec.txt").string()),
              0);
    const std::vector<std::string> log = Lines("log.txt");
    const std::string summary = "qel: autoplay (" + method + "): 5 of 5 conversations ended";
    EXPECT_NE(std::find_if(log.begin(), log.end(), [&](const std::string& l) { return Starts(l, summary); }),
              log.end())
        << summary;
    const std::vector<std::string> played = Lines("m.txt");
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.front(), R"({"Action": "Start"})");
    int logged = 0;
    int spoken = 0;
    for (const std::string& m : played)
    {
        logged += Starts(m, R"({"Action": "LogContent")") ? 1 : 0;
        spoken += Starts(m, R"({"Action": "Speak")") ? 1 : 0;
    }
    EXPECT_GE(logged, 10) << "five conversations, each reached through at least one topic";
    EXPECT_GE(spoken, 10);

    const std::vector<std::string> rec = Lines("rec.txt");
    auto any = [&rec](const char* kind) {
        return std::any_of(rec.begin(), rec.end(),
                           [kind](const std::string& l) { return l.find(kind) != std::string::npos; });
    };
    EXPECT_EQ(any(" press "), way.pointer);
    EXPECT_EQ(any(" move "), way.moves);
    EXPECT_EQ(any(" key "), !way.pointer);

    // The recording, keys and all, replays the session to the same messages.
    ASSERT_FALSE(rec.empty());
    const long lastFrame = std::stol(rec.back().substr(0, rec.back().find(' ')));
    ASSERT_EQ(Qel("--frames " + std::to_string(lastFrame + 300) + " --seed 3 --autoplay-input " + method +
                  " --messages " + (dir / "m2.txt").string() + " --replay " + (dir / "rec.txt").string()),
              0);
    const std::vector<std::string> replayed = Lines("m2.txt");
    ASSERT_GE(replayed.size(), played.size());
    EXPECT_EQ(std::vector<std::string>(replayed.begin(), replayed.begin() + static_cast<long>(played.size())),
              played);
}

INSTANTIATE_TEST_SUITE_P(Autoplay, EveryInput,
                         ::testing::Values(Way{"drag", true, true}, Way{"tap", true, false},
                                           Way{"keys", false, false}, Way{"scan", false, false}),
                         [](const ::testing::TestParamInfo<Way>& p) { return std::string(p.param.method); });

TEST_F(GameEndToEnd, AnUnknownInputMethodIsAUsageError)
{
    EXPECT_NE(Qel("--autoplay 1 --autoplay-input feet"), 0);
    const std::vector<std::string> log = Lines("log.txt");
    bool said = false;
    for (const std::string& l : log)
        said = said || l.find("--autoplay-input") != std::string::npos;
    EXPECT_TRUE(said);
}

// The demo for twenty conversations under the sanitizers of the dev build: no error, status 0.
TEST_F(GameEndToEnd, TwentyConversationsOfTheDemoEndWithoutError)
{
    EXPECT_EQ(Qel("--autoplay 20 --seconds 5000 --seed 7"), 0);
}

} // namespace
