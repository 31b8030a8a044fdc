#include "support/PictureServer.h"

#include "app/Autoplayer.h"
#include "app/GameRun.h"
#include "board/QELFloatingBlocks.h"
#include "flow/QELPlayArea.h"
#include "media/CardImage.h"
#include "platform/base/LogCapture.h"
#include "platform/base/Random.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/net/DataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

using namespace QEL;
using namespace Platform;

namespace
{

namespace fs = std::filesystem;

// The demo's content in `dir`, its pictures served whole by the loopback server.
void WriteDemo(const fs::path& dir, Testing::PictureServer& server)
{
    fs::create_directories(dir / "content");
    const std::regex demoUrl(R"(https://pictures\.example\.org/openmoji/([^"]+)\.png)");
    for (const char* file : {"convs.json", "convselectors.json", "topicsandconvs.json"})
    {
        std::ifstream in(fs::path(QEL_SOURCE_DIR) / "demo" / "content" / file);
        std::stringstream text;
        text << in.rdbuf();
        std::ofstream(dir / "content" / file)
            << std::regex_replace(text.str(), demoUrl, server.Url("/pics/$1.png"));
    }
}

// A component with a fault: from two seconds on, each of its frame ticks throws.
class Faulty : public Component
{
public:
    int updates = 0;

protected:
    void Update() override
    {
        ++updates;
        if (GetEngine().GetClock().Time() >= 2.0)
            throw std::logic_error("the faulty part gave way");
    }
};

} // namespace

// A component that throws in the middle of a game playing itself: the error is logged with where and
// what it was, that component stops, and the game plays on to the end of its conversations.
TEST(GameHookFaultTest, AThrowingComponentInARunningGameIsLoggedAndTheGamePlaysOn)
{
    const fs::path dir = fs::temp_directory_path() / ("qel-hook-fault-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    Testing::PictureServer server;
    WriteDemo(dir, server);
    LogCapture log;
    HeadlessDriver driver;
    driver.GetEngine().GetService<DataFolder>().SetPath(dir.string());
    driver.Seed(5);
    {
        GameRun& game = GameRun::Build(driver.GetScene(), "");
        auto& player = driver.GetScene().CreateObject("Autoplayer")->AddComponent<Autoplayer>();
        player.playArea = game.PlayArea();
        player.scratch = game.Scratch();
        player.board = game.PlayArea()->GetComponent<QELFloatingBlocks>();
        player.seed = 5;
        SceneObject* part = driver.GetScene().CreateObject("part", game.PlayArea()->Object());
        auto& faulty = part->AddComponent<Faulty>();

        bool ended = false;
        ASSERT_NO_THROW(ended = driver.StepUntil([&] { return game.Ended() >= 2; }, 600.0f));
        EXPECT_TRUE(ended) << "two conversations played to their end";
        EXPECT_FALSE(faulty.Enabled());
        EXPECT_EQ(faulty.updates, 120); // up to and with the frame at 2 s
        const std::vector<std::string> errors = log.Lines(Log::Level::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "error: Update of (anonymous namespace)::Faulty on \"" +
                                 Scene::PathOf(game.PlayArea()->Object()) +
                                 "/part\" threw: the faulty part gave way; that component is disabled");
    }
    driver.GetEngine().GetService<CardImage>().WaitForDownloads();
    fs::remove_all(dir);
}
