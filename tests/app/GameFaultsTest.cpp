#include "support/ManualClock.h"
#include "support/PictureServer.h"

#include "app/Autoplayer.h"
#include "app/GameRun.h"
#include "board/QELFloatingBlocks.h"
#include "cards/Card.h"
#include "flow/QELPlayArea.h"
#include "media/CardImage.h"
#include "media/QELHelper.h"
#include "platform/base/Random.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/net/DataFolder.h"
#include "platform/net/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace QEL;
using namespace Platform;

namespace
{

namespace fs = std::filesystem;

// Every fault the picture server knows, each given to some of the demo's pictures; the others are
// served whole.
const char* const Faults[] = {"missing", "error", "page",  "short",       "stall", "silent", "loop",
                              "to-file", "big",   "giant", "big-chunked", "huge",  "noise",  "exact1000"};

// The demo's content with its pictures on a loopback server that fails half of them, one fault
// after another. Returns the URLs served whole.
std::set<std::string> WriteContent(const fs::path& dir, Testing::PictureServer& server)
{
    fs::create_directories(dir / "content");
    fs::create_directories(dir / "elsewhere");
    const std::regex demoUrl(R"(https://pictures\.example\.org/openmoji/([^"]+)\.png)");
    std::map<std::string, std::string> urls; // the demo's picture name -> its URL here
    std::set<std::string> whole;
    for (const char* file : {"convs.json", "convselectors.json", "topicsandconvs.json"})
    {
        std::ifstream in(fs::path(QEL_SOURCE_DIR) / "demo" / "content" / file);
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        std::string out;
        auto last = source.cbegin();
        for (std::sregex_iterator it(source.begin(), source.end(), demoUrl), end; it != end; ++it)
        {
            const std::string name = (*it)[1];
            if (!urls.contains(name))
            {
                const size_t n = urls.size();
                std::string url;
                if (n % 2 == 0)
                    whole.insert(url = server.Url("/pics/" + name + ".png"));
                else if (std::string(Faults[n / 2 % std::size(Faults)]) == "to-file")
                {
                    // A whole picture on this machine, which a followed redirect would fetch.
                    std::ofstream(dir / "elsewhere" / (name + ".png"), std::ios::binary) << server.Png();
                    url = server.Url("/to-file" + (dir / "elsewhere" / name).string() + ".png");
                }
                else
                    url = server.Url("/" + std::string(Faults[n / 2 % std::size(Faults)]) + "/" + name +
                                     ".png");
                urls[name] = url;
            }
            out.append(last, (*it)[0].first);
            out += urls[name];
            last = (*it)[0].second;
        }
        out.append(last, source.cend());
        std::ofstream(dir / "content" / file) << out;
    }
    EXPECT_GE(urls.size(), 2 * std::size(Faults)) << "every fault is met";
    return whole;
}

// Counts the picture cards on screen, and those of them that show no text.
void CountCards(const std::vector<SceneObject*>& objects, int& cards, int& captionless)
{
    for (SceneObject* o : objects)
    {
        if (!o->ActiveSelf())
            continue;
        if (const Card* card = o->GetComponent<Card>())
        {
            ++cards;
            captionless += card->GetText().empty() ? 1 : 0;
        }
        CountCards(o->Children(), cards, captionless);
    }
}

} // namespace

// The game plays itself through the pointer while half its pictures fail in every way a server can
// fail them, and the server goes away after the first conversation: the game plays on, the cards
// without pictures show their text, and the images folder only ever holds whole pictures. The
// pictures' waits run on a clock that jumps to the end of each wait that would block, so a wait that
// did not end at its deadline would hold the game for good.
TEST(GameFaultsTest, TheGamePlaysOnWhileThePictureServerFailsAndThenGoesAway)
{
    const fs::path dir = fs::temp_directory_path() / ("qel-game-faults-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    Testing::PictureServer server;
    const std::set<std::string> whole = WriteContent(dir, server);

    auto clock = std::make_shared<Testing::ManualClock>(true);
    HeadlessDriver driver;
    driver.GetEngine().GetService<DataFolder>().SetPath(dir.string());
    CardImage& store = driver.GetEngine().GetService<CardImage>();
    store.SetClock(clock);
    driver.Seed(3);
    {
        GameRun& game = GameRun::Build(driver.GetScene(), "");
        auto& player = driver.GetScene().CreateObject("Autoplayer")->AddComponent<Autoplayer>();
        player.playArea = game.PlayArea();
        player.scratch = game.Scratch();
        player.board = game.PlayArea()->GetComponent<QELFloatingBlocks>();
        player.seed = 3;

        int cards = 0;
        int captionless = 0;
        WaitClock::TimePoint::duration longestFrame{};
        auto playUntil = [&](int ended) {
            for (int frame = 0; frame < 60 * 60 * 20 && game.Ended() < ended; ++frame)
            {
                const auto before = clock->Now();
                driver.StepFrame();
                longestFrame = std::max(longestFrame, clock->Now() - before);
                if (frame % 30 == 0)
                    CountCards(driver.GetScene().Roots(), cards, captionless);
            }
        };
        playUntil(1);
        ASSERT_EQ(game.Ended(), 1) << "a conversation played to its end";
        server.Stop();
        playUntil(3);
        EXPECT_EQ(game.Ended(), 3) << "and more after the server went away";
        // A frame waits at most for one picker's and one conversation's pictures, 30 s each.
        EXPECT_LE(longestFrame, std::chrono::seconds(60));
        EXPECT_GT(cards, 0);
        EXPECT_EQ(captionless, 0) << "every card on the board shows its text";
    }
    store.WaitForDownloads();

    // Only whole pictures, each from a URL that served one; no temporary file stays behind.
    std::set<std::string> wholeFiles;
    for (const std::string& url : whole)
        wholeFiles.insert(CardImage::LocalFileName(url));
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(dir / "images"))
    {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(wholeFiles.contains(name)) << name;
        EXPECT_EQ(CardImage::CheckPicture(*Files::ReadAll(entry.path().string())), "") << name;
        ++kept;
    }
    EXPECT_GT(kept, 0) << "the pictures served whole before the server went away were kept";

    store.SetClock(WaitClock::Real());
    store.SetDataFolder(".");
    fs::remove_all(dir);
}
