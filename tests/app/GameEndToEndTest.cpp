#include "tests/support/Lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <tuple>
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
    int Qel(const std::string& args, const std::string& environment = "") const
    {
        return QelWithout(" --data " + (dir / "data").string() + " " + args, environment);
    }
    // The same without the data folder; the demo's copy, if one is made, goes into the test's folder.
    int QelWithout(const std::string& args, const std::string& environment = "") const
    {
        const std::string command = "XDG_DATA_HOME=" + (dir / "xdg").string() + " " + environment + " " +
                                    std::string(QEL_BINARY) + " --headless " + args + " >" +
                                    (dir / "out.txt").string() + " 2>" + (dir / "log.txt").string();
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::vector<std::string> Lines(const std::string& file) const
    {
        return QEL::Testing::ReadLines(dir / file);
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

// A picture half written when a process was killed (its temporary, named by that process) is swept
// when the game starts; the pictures themselves stay.
TEST_F(GameEndToEnd, TheStartSweepsWhatAKilledWriterLeftInTheImagesFolder)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const fs::path left = dir / "data" / "images" / ("0123.png.tmp-" + std::to_string(child) + "-4");
    std::ofstream(left) << "half a picture";
    const size_t pictures =
        static_cast<size_t>(std::distance(fs::directory_iterator(dir / "data" / "images"), {}));
    ASSERT_EQ(Qel("--frames 1"), 0);
    EXPECT_FALSE(fs::exists(left));
    EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(dir / "data" / "images"), {})),
              pictures - 1);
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

// Each input method of the autoplayer ends a conversation of the demo (under the demo's own settings) at
// each screen size, landscape and portrait.
class EverySizeAndInput : public GameEndToEnd,
                          public ::testing::WithParamInterface<std::tuple<const char*, const char*>>
{
};

TEST_P(EverySizeAndInput, EndsAConversation)
{
    fs::copy_file(fs::path(QEL_SOURCE_DIR) / "demo" / "settings.json", dir / "data" / "settings.json");
    const auto [size, method] = GetParam();
    EXPECT_EQ(Qel("--autoplay 1 --seconds 600 --seed 3 --size " + std::string(size) + " --autoplay-input " +
                  method),
              0);
    const std::vector<std::string> log = Lines("log.txt");
    const std::string summary = "qel: autoplay (" + std::string(method) + "): 1 of 1 conversations ended";
    EXPECT_NE(std::find_if(log.begin(), log.end(), [&](const std::string& l) { return Starts(l, summary); }),
              log.end())
        << summary;
}

INSTANTIATE_TEST_SUITE_P(Autoplay, EverySizeAndInput,
                         ::testing::Combine(::testing::Values("2400x1080", "1920x1080", "1280x800", "800x480",
                                                              "2048x1536", "1080x2400", "1536x2048"),
                                            ::testing::Values("drag", "tap", "keys", "scan")),
                         [](const auto& p) {
                             return std::string(std::get<0>(p.param)) + "_" + std::get<1>(p.param);
                         });

TEST_F(GameEndToEnd, AnUnknownInputMethodIsAUsageError)
{
    EXPECT_NE(Qel("--autoplay 1 --autoplay-input feet"), 0);
    const std::vector<std::string> log = Lines("log.txt");
    bool said = false;
    for (const std::string& l : log)
        said = said || l.find("--autoplay-input") != std::string::npos;
    EXPECT_TRUE(said);
}

// Without a home there is no private folder for the demo's copy: the shell says how to name a data
// folder and stops before copying anything anywhere.
TEST_F(GameEndToEnd, WithoutAHomeTheShellAsksForADataFolderWithStatusTwo)
{
    EXPECT_EQ(QelWithout("--seconds 1", "env -u HOME -u XDG_DATA_HOME"), 2);
    const std::vector<std::string> log = Lines("log.txt");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("neither HOME nor XDG_DATA_HOME is set"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("--data"), std::string::npos) << log[0];
    EXPECT_FALSE(fs::exists(dir / "xdg"));
}

// A copy that the direct copy of old left half made (an empty convs.json, a few of the pictures) is
// replaced at the next start, which plays.
TEST_F(GameEndToEnd, AStartReplacesAHalfMadeCopyOfTheDemoAndPlays)
{
    const fs::path copy = dir / "xdg" / "qel";
    fs::create_directories(copy / "images");
    fs::copy(fs::path(QEL_SOURCE_DIR) / "demo" / "content", copy / "content");
    std::ofstream(copy / "content" / "convs.json").flush();
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(QEL_SOURCE_DIR) / "demo" / "images"))
        if (pictures++ < 7)
            fs::copy_file(entry.path(), copy / "images" / entry.path().filename());

    ASSERT_EQ(QelWithout("--autoplay 1 --seconds 600 --seed 3 --messages " + (dir / "m.txt").string()), 0);
    EXPECT_GE(Lines("m.txt").size(), 3u);
    EXPECT_EQ(QEL::Testing::ReadLines(copy / "content" / "convs.json"),
              QEL::Testing::ReadLines(fs::path(QEL_SOURCE_DIR) / "demo" / "content" / "convs.json"));
    for (const std::string& line : Lines("log.txt"))
        EXPECT_EQ(line.find("differs"), std::string::npos) << line;
}

// The ALSA backend without a sound card (as on this machine): one line says so, and the audio
// libraries print nothing of their own. With a card, nothing at all is said about sound.
TEST_F(GameEndToEnd, WithoutASoundCardOneLineSaysTheGamePlaysSilently)
{
    ASSERT_EQ(Qel("--seconds 1", "ALSOFT_DRIVERS=alsa"), 0);
    int said = 0;
    for (const std::string& line : Lines("log.txt"))
    {
        EXPECT_FALSE(Starts(line, "ALSA lib") || Starts(line, "AL lib")) << line;
        said += line == "no sound device: playing silently" ? 1 : 0;
    }
    EXPECT_LE(said, 1);
}

// The autoplayer plays as the touch settings ask: it holds each press for holdTime, and where presses
// count only at their release it taps (cards, speaker, reward) instead of dragging. Each way ends its
// conversation and gets back to a picker.
TEST_F(GameEndToEnd, AutoplayEndsItsConversationUnderTheTouchSettings)
{
    for (const char* settings : {R"({"holdTime": 0.5})", R"({"releaseActivates": true})"})
        for (const char* method : {"drag", "tap"})
        {
            SCOPED_TRACE(std::string(settings) + " " + method);
            std::ofstream(dir / "data" / "settings.json") << settings;
            EXPECT_EQ(Qel(std::string("--autoplay 1 --seconds 600 --seed 3 --autoplay-input ") + method), 0);
        }
}

// A swipe that did not count is made again, as a person would: with ignoreRepeat the first swipe comes
// too soon after the last card's release and is ignored (autoplay had waited for that sentence for ever).
TEST_F(GameEndToEnd, AutoplaySwipesAgainWhenASwipeDidNotSend)
{
    std::ofstream(dir / "data" / "settings.json") << R"({"ignoreRepeat": 2.0})";
    EXPECT_EQ(Qel("--autoplay 1 --seconds 600 --seed 2"), 0);
}

// The screen turned from landscape to portrait and back while the game plays itself (as a tablet is
// turned or a window resized): the conversation still ends, and each screenshot has the size of its time.
TEST_F(GameEndToEnd, AutoplayEndsItsConversationThroughTurnsOfTheScreen)
{
    const auto pngSize = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        unsigned char header[24] = {};
        in.read(reinterpret_cast<char*>(header), sizeof header);
        const auto be = [&](int at) {
            return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
        };
        return std::to_string(be(16)) + "x" + std::to_string(be(20));
    };
    for (const char* method : {"drag", "tap"})
    {
        SCOPED_TRACE(method);
        fs::remove_all(dir / "shots");
        EXPECT_EQ(
            Qel(std::string("--size 1024x768 --resize-at 7.5:768x1024 --resize-at 20.5:1024x768 "
                            "--resize-at 28.5:768x1024 --resize-at 36.5:1024x768 --autoplay 1 --seconds 600 "
                            "--seed 3 --screenshot-every 1 --screenshot-dir ") +
                (dir / "shots").string() + " --autoplay-input " + method),
            0);
        EXPECT_EQ(pngSize(dir / "shots" / "shot-0007.png"), "1024x768");
        EXPECT_EQ(pngSize(dir / "shots" / "shot-0008.png"), "768x1024");
        EXPECT_EQ(pngSize(dir / "shots" / "shot-0021.png"), "1024x768");
        EXPECT_EQ(pngSize(dir / "shots" / "shot-0029.png"), "768x1024");
        EXPECT_EQ(pngSize(dir / "shots" / "shot-0037.png"), "1024x768");
    }
}

// An autoplay cut short by its limit says so and fails: a run that played less than asked is no pass.
TEST_F(GameEndToEnd, AnAutoplayThatCannotEndItsConversationsSaysWhyAndExitsOne)
{
    EXPECT_EQ(Qel("--autoplay 5 --seconds 20 --seed 3"), 1);
    const std::vector<std::string> log = Lines("log.txt");
    bool said = false;
    for (const std::string& l : log)
        said = said || l.find("stopped before 5 conversations ended: the --seconds limit came first") !=
                           std::string::npos;
    EXPECT_TRUE(said);
}

// A conversation whose first sentence needs more slots than a screen shows: it fails as it starts.
const std::string FaultyDialogue =
    R"("vocabulary": {"a": {"symbolId": "a", "symbolUri": "https://p.example.org/s/a.png"}}, "dialogue": )"
    R"([{"sentence": [{"text": "a", "symbolId": "a"}, {"text": "a", "symbolId": "a"}, {"text": "a", "symbolId": "a"},)"
    R"( {"text": "a", "symbolId": "a"}, {"text": "a", "symbolId": "a"}, {"text": "a", "symbolId": "a"},)"
    R"( {"text": "a", "symbolId": "a"}, {"text": "a", "symbolId": "a"}, {"text": "a", "symbolId": "a"},)"
    R"( {"text": "a", "symbolId": "a"}, {"text": "a", "symbolId": "a"}, {"text": "a", "symbolId": "a"},)"
    R"( {"text": "a", "symbolId": "a"}, {"text": "a", "symbolId": "a"}]}])";

// Where nothing is left to play, or the settings leave the way of playing nothing it can do, autoplay
// stops at once with status 1 and says why (it had played on to the limit, for ever without one),
// and each content problem is logged once however often it is met.
TEST_F(GameEndToEnd, AutoplayStopsAndSaysWhyWhenNothingIsLeftToPlay)
{
    struct Stuck
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files; // under the data folder
        const char* args;
        const char* why;
    };
    const std::string faultyTree =
        R"([{"name": "Talk", "type": "topic", "id": "talk", "parents": ["QEL"], "image": "https://p.example.org/s/talk.png"},)"
        R"( {"name": "Bad 1", "type": "conversation", "parents": ["talk"], "image": "https://p.example.org/s/bad.png"}])";
    for (const Stuck& c : std::vector<Stuck>{
             {"no conversations",
              {{"content/convs.json", "[]"}},
              "",
              "nothing playable is left: every entry"},
             {"conversations not JSON",
              {{"content/convs.json", "[{"}},
              "",
              "nothing playable is left: every entry"},
             {"no topic tree", {{"content/topicsandconvs.json", "[]"}}, "", "play has not moved on"},
             {"no picker", {{"content/convselectors.json", "[{}]"}}, "", "play has not moved on"},
             {"the only conversation faulty",
              {{"content/topicsandconvs.json", faultyTree},
               {"content/convs.json", "[{\"name\": \"Bad 1\", " + FaultyDialogue + "}]"}},
              "",
              "every entry offered failed (Conversation: Bad 1, Topic: Talk)"},
             {"taps that never place",
              {{"settings.json", R"({"releaseActivates": true, "tapToPlace": false})"}},
              "--autoplay-input tap",
              "no way to place a card by touch"},
         })
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "data" / "content");
        fs::remove(dir / "data" / "settings.json");
        fs::copy(fs::path(QEL_SOURCE_DIR) / "demo" / "content", dir / "data" / "content");
        for (const auto& [file, text] : c.files)
            std::ofstream(dir / "data" / file, std::ios::binary) << text;
        // The limit is the deadline: a run that reaches it has not stopped by itself.
        EXPECT_EQ(Qel(std::string("--autoplay 1 --seconds 900 --seed 4 ") + c.args), 1);
        const std::vector<std::string> log = Lines("log.txt");
        ASSERT_FALSE(log.empty());
        EXPECT_TRUE(Starts(log.back(), "qel: autoplay (")) << log.back();
        EXPECT_NE(log.back().find(c.why), std::string::npos) << log.back();
        std::map<std::string, int> problems;
        for (const std::string& line : log)
            if (Starts(line, "content problem: ") && ++problems[line] > 1)
                ADD_FAILURE() << "said again: " << line;
    }
}

// A faulty conversation among good ones is taken at most once: autoplay plays the others to their end.
// And a conversation named on the command line plays, and the run ends, though no picker can be made.
TEST_F(GameEndToEnd, AutoplayPlaysOnAroundWhatFailsAndANamedConversationWithoutAPicker)
{
    // One topic of a faulty conversation and a good one.
    std::string convs;
    {
        std::ifstream in(dir / "data" / "content" / "convs.json");
        std::stringstream text;
        text << in.rdbuf();
        convs = text.str();
    }
    convs.erase(convs.rfind(']'));
    std::ofstream(dir / "data" / "content" / "convs.json")
        << convs << ", {\"name\": \"Bad 1\", " << FaultyDialogue << "}]";
    std::ofstream(dir / "data" / "content" / "topicsandconvs.json")
        << R"([{"name": "Talk", "type": "topic", "id": "talk", "parents": ["QEL"], "image": "https://p.example.org/s/talk.png"},)"
           R"( {"name": "Bad 1", "type": "conversation", "parents": ["talk"], "image": "https://p.example.org/s/bad.png"},)"
           R"( {"name": "Fruit 1", "type": "conversation", "parents": ["talk"], "image": "https://p.example.org/s/fruit.png"}])";
    for (int seed : {1, 2, 3})
    {
        SCOPED_TRACE(seed);
        const fs::path messages = dir / ("m" + std::to_string(seed) + ".txt");
        EXPECT_EQ(Qel("--autoplay 3 --seconds 3000 --seed " + std::to_string(seed) + " --messages " +
                      messages.string()),
                  0);
        int bad = 0;
        for (const std::string& m : QEL::Testing::ReadLines(messages))
            bad += m == R"({"Action": "LogContent", "Value": "Bad 1"})" ? 1 : 0;
        EXPECT_LE(bad, 1);
    }

    std::ofstream(dir / "data" / "content" / "convselectors.json") << "[{}]";
    EXPECT_EQ(Qel("--conversation \"Fruit 1\" --autoplay 1 --seconds 900 --seed 2 --messages " +
                  (dir / "named.txt").string()),
              0);
    bool fruit = false;
    for (const std::string& m : Lines("named.txt"))
        fruit = fruit || m == R"({"Action": "LogContent", "Value": "Fruit 1"})";
    EXPECT_TRUE(fruit);
}

// The demo for twenty conversations under the sanitizers of the dev build: no error, status 0.
TEST_F(GameEndToEnd, TwentyConversationsOfTheDemoEndWithoutError)
{
    EXPECT_EQ(Qel("--autoplay 20 --seconds 5000 --seed 7"), 0);
}

// Each wrong value of the game's options stops the shell before the game starts: one line on
// standard error that names the problem, status 2, no crash.
TEST_F(GameEndToEnd, AWrongValueOfAGameOptionGetsOneLineAndStatusTwo)
{
    const std::string d = dir.string();
    {
        std::ofstream(dir / "words.txt") << "these are not pointer events\n";
        std::ofstream(dir / "late.txt") << "5 press 10 10\n2 release 10 10\n";
        std::ofstream(dir / "picture.png", std::ios::binary)
            << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    }
    struct Case
    {
        std::string args, says; // says: a part of the line
    };
    const Case cases[] = {
        {"--data " + d + "/no/such --autoplay 1", "no folder " + d + "/no/such"},
        {"--data " + d + "/words.txt --autoplay 1", "no folder " + d + "/words.txt"},
        {"--autoplay -1", "expected a number of conversations above 0, got -1"},
        {"--autoplay 0", "expected a number of conversations above 0, got 0"},
        {"--autoplay 99999999999", "expected a number of conversations above 0, got 99999999999"},
        {"--autoplay many", "got many"},
        {"--autoplay 1 --replay " + d + "/words.txt", d + "/words.txt:1: expected"},
        {"--autoplay 1 --replay " + d + "/late.txt", d + "/late.txt:2: expected"},
        {"--autoplay 1 --replay " + d + "/picture.png", d + "/picture.png:1: expected"},
        {"--autoplay 1 --replay " + d + "/none.txt", d + "/none.txt: No such file or directory"},
        {"--autoplay 1 --replay " + d, "expected a file written by --record"},
        {"--autoplay 1 --record " + d + "/no/such/rec.txt", "no folder " + d + "/no/such"},
        {"--autoplay 1 --record " + d, "expected a file name"},
        {"--autoplay 1 --conversation \"\"", "expected a name, got an empty one"},
        {"--autoplay 1 --conversation", "--conversation"},
        {"--autoplay 1 --soak-report " + d + "/no/such/soak.txt", "no folder " + d + "/no/such"},
        {"--autoplay 1 --soak-every 0 --soak-report " + d + "/soak.txt", "above 0, got 0"},
        {"--autoplay 1 --soak-every 5", "--soak-every requires --soak-report"},
        {"--autoplay 1 --scene showcase", "--autoplay: only for --scene game, not --scene showcase"},
        {"--frames 5 --scene turn --conversation \"Fruit 1\"", "--conversation: only for --scene game"},
        {"--frames 5 --scene cards --soak-report " + d + "/soak.txt", "--soak-report: only for --scene game"},
        {"--frames 5 --sentence \"Fruit 1:0\"", "--sentence: only for --scene board"},
        {"--frames 5 --scene board --data " + d + "/data --sentence Fruit", "expected NAME:INDEX"},
        {"--frames 5 --scene board --data " + d + "/data --sentence \"Fruit 1:99\"",
         "\"Fruit 1\" has 4 sentences"},
        {"--frames 5 --scene board --data " + d + "/data --sentence \"None:0\"",
         "no conversation named \"None\""},
        {"--seconds -1", "expected a number of seconds above 0 and at most 31536000 (a year), got -1"},
        {"--frames 5 --size 0x0", "each side must be 16 to 16384 pixels, got 0x0"},
        {"--frames 5 --size 100000x100000", "got 100000x100000"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(QelWithout(c.args), 2) << c.args;
        const std::vector<std::string> log = Lines("log.txt");
        ASSERT_EQ(log.size(), 1u) << c.args;
        EXPECT_TRUE(Starts(log[0], "qel: ")) << log[0];
        EXPECT_NE(log[0].find(c.says), std::string::npos) << c.args << " -> " << log[0];
        EXPECT_TRUE(Lines("out.txt").empty()) << c.args;
    }
    EXPECT_FALSE(fs::exists(dir / "xdg")) << "no demo copied for a run that never started";
    EXPECT_FALSE(fs::exists(dir / "soak.txt"));
}

// The demo played fifty times over, its counts sampled after every conversation. From the tenth on
// the game is warm: a picker on screen holds the same objects, routines and tweens each time, and
// anything more is something kept from an earlier conversation.
TEST_F(GameEndToEnd, FiftyConversationsLeaveTheCountsAndTheMemoryWhereTheTenthDid)
{
    // The sanitizer's quarantine holds freed memory back for a while by design, which would look like
    // growth: without it the resident size is that of the game.
    ASSERT_EQ(Qel("--autoplay 50 --seed 11 --soak-every 1 --soak-report " + (dir / "soak.txt").string(),
                  "ASAN_OPTIONS=${ASAN_OPTIONS:-}:quarantine_size_mb=0:thread_local_quarantine_size_kb=0"),
              0);
    std::vector<std::map<std::string, long>> samples;
    for (const std::string& line : Lines("soak.txt"))
    {
        std::map<std::string, long> sample;
        std::istringstream fields(line);
        for (std::string field; fields >> field;)
            sample[field.substr(0, field.find('='))] = std::stol(field.substr(field.find('=') + 1));
        samples.push_back(sample);
    }
    ASSERT_EQ(samples.size(), 50u);
    for (size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ(samples[i]["conversations"], static_cast<long>(i + 1));

    const std::map<std::string, long>& tenth = samples[9];
    long bodiesSoFar = 0; // the physics bodies of the picker's cards come and go with the picker shown
    for (size_t i = 0; i < 10; ++i)
        bodiesSoFar = std::max(bodiesSoFar, samples[i]["bodies"]);
    for (size_t i = 10; i < samples.size(); ++i)
    {
        for (const char* steady : {"objects", "components", "routines", "delayed_calls", "tweens",
                                   "open_files", "sprite_textures", "text_textures"})
            EXPECT_EQ(samples[i][steady], tenth.at(steady)) << steady << " at conversation " << i + 1;
        EXPECT_LE(samples[i]["bodies"], bodiesSoFar) << "at conversation " << i + 1;
    }
    // Here the peak stays within 0.5 MB of 100 MB from the first conversation on. 5 % leaves room for
    // another machine's allocator and libraries, and still fails a leak of 125 KB a conversation, a
    // few cards' pictures or one board's objects; smaller leaks are for the thousand-conversation run.
    const long peak10 = tenth.at("peak_rss_kb");
    const long peak50 = samples.back()["peak_rss_kb"];
    EXPECT_LE(peak50, peak10 + peak10 / 20)
        << "peak resident memory " << peak10 << " kB -> " << peak50 << " kB";
}

} // namespace

// A full disk under each file the shell writes: the run says so in one line and fails, and what
// stood at a screenshot's path (here a device) is left as it was.
TEST_F(GameEndToEnd, EveryLostWriteIsSaidOnceAndFailsTheRun)
{
    struct Case
    {
        std::string args;
        std::string said;
    };
    const Case cases[] = {
        {"--frames 30 --messages /dev/full",
         "qel: cannot write /dev/full: No space left on device; the messages"},
        {"--autoplay 1 --seed 2 --record /dev/full",
         "qel: cannot write /dev/full: No space left on device; the recording"},
        {"--autoplay 1 --seed 2 --soak-report /dev/full --soak-every 1",
         "qel: cannot write /dev/full: No space left on device; the report's lines"},
        {"--frames 2 --screenshot /dev/full",
         "qel: cannot write the screenshot /dev/full: it is not a regular file"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Qel(c.args), 1) << c.args;
        const std::vector<std::string> log = Lines("log.txt");
        EXPECT_EQ(
            std::count_if(log.begin(), log.end(), [&](const std::string& l) { return Starts(l, c.said); }), 1)
            << c.args;
    }
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// Standard error carries the problems and the summary; the debug lines go to the --log file (each
// said where it matters, not at every picker), or to standard error as well with --verbose.
TEST_F(GameEndToEnd, DebugLinesGoToTheLogFileAndStandardErrorKeepsTheProblems)
{
    const std::string logFile = (dir / "game-log.txt").string();
    ASSERT_EQ(Qel("--autoplay 2 --seconds 900 --seed 5 --log " + logFile), 0);
    const std::vector<std::string> stderrLines = Lines("log.txt");
    const std::vector<std::string> logLines = Lines("game-log.txt");
    const auto count = [](const std::vector<std::string>& lines, const std::string& head) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return Starts(l, head); });
    };
    ASSERT_EQ(stderrLines.size(), 1u) << stderrLines.front();
    EXPECT_TRUE(Starts(stderrLines[0], "qel: autoplay (drag): 2 of 2 conversations ended"));
    EXPECT_EQ(count(logLines, "Contentdir : "), 1);
    EXPECT_EQ(count(logLines, "Contentdir1 : "), 1);
    EXPECT_TRUE(std::find(logLines.begin(), logLines.end(),
                          "Contentdir : " + (dir / "data" / "content").string()) != logLines.end());

    // A problem goes to both; --verbose brings the debug lines to standard error too.
    std::ofstream(dir / "data" / "settings.json") << R"({"holdTime": "long"})";
    ASSERT_EQ(Qel("--seconds 2 --log " + logFile), 0);
    const std::string problem =
        "content problem: " + (dir / "data" / "settings.json").string() + ":1:14: holdTime";
    EXPECT_EQ(count(Lines("log.txt"), problem), 1);
    EXPECT_EQ(count(Lines("game-log.txt"), problem), 1);
    EXPECT_EQ(count(Lines("log.txt"), "Contentdir : "), 0);
    ASSERT_EQ(Qel("--seconds 2 --verbose"), 0);
    EXPECT_EQ(count(Lines("log.txt"), "Contentdir : "), 1);
}
