/*
 * Plays two seeded games in one process, a frame of one and then a frame of the other, and
 * compares what each sent its host with a run of the same name's seed on its own. A SeededGame
 * holds a whole game with its own folder, driver and recording host. Random numbers or a host
 * shared between the engines would show as a difference between the message lists.
 */
#include "app/Autoplayer.h"
#include "app/GameRun.h"
#include "board/QELFloatingBlocks.h"
#include "flow/QELPlayArea.h"
#include "media/QELHelper.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/net/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace QEL;
using namespace Platform;

namespace
{

namespace fs = std::filesystem;

class RecordingHost : public QELHelper
{
public:
    using QELHelper::QELHelper;
    // Keeps the message in the order sent and does not call the base class.
    void SendMessageToRN(const std::string& message) override { sent.push_back(message); }
    std::vector<std::string> sent;
};

// One seeded game on its own copy of the demo, playing itself; what it sent the host is its trace.
struct SeededGame
{
    fs::path dir;
    HeadlessDriver driver;
    // The engine owns the host, so this pointer is good only as long as driver lives.
    RecordingHost* host = nullptr;
    GameRun* game = nullptr;

    // The process number and the name keep the folders apart, both between the games here and
    // between test programs running at once.
    SeededGame(const std::string& name, std::uint64_t seed)
        : dir(fs::temp_directory_path() / ("qel-two-engines-" + std::to_string(::getpid()) + "-" + name))
    {
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const char* part : {"content", "images"})
            fs::copy(fs::path(QEL_SOURCE_DIR) / "demo" / part, dir / part, fs::copy_options::recursive);
        Engine& engine = driver.GetEngine();
        engine.GetService<DataFolder>().SetPath(dir.string());
        // The host and the seed are both in place before the build, so messages and random draws
        // made while the scene is set up already count.
        host = &engine.InstallService<QELHelper>(std::make_unique<RecordingHost>(engine));
        driver.Seed(seed);
        game = &GameRun::Build(driver.GetScene(), "");
        auto& player = driver.GetScene().CreateObject("Autoplayer")->AddComponent<Autoplayer>();
        player.playArea = game->PlayArea();
        player.scratch = game->Scratch();
        player.board = game->PlayArea()->GetComponent<QELFloatingBlocks>();
        player.seed = seed;
    }
    ~SeededGame() { fs::remove_all(dir); }

    // Alone or interleaved, a game stops at this same condition, so its two message lists cover
    // the same stretch of play.
    bool Done() const { return game->Ended() >= 2 && game->Settled(); }
};

// 36000 frames, ten minutes of play at 60 frames a second, so a game that never settles still ends
// the loop.
constexpr int MaxFrames = 60 * 60 * 10;

std::vector<std::string> PlayAlone(const std::string& name, std::uint64_t seed)
{
    SeededGame g(name, seed);
    for (int frame = 0; frame < MaxFrames && !g.Done(); ++frame)
        g.driver.StepFrame();
    EXPECT_TRUE(g.Done()) << name;
    return g.host->sent;
}

} // namespace

// Two seeded games in one process, their frames interleaved, each play as they play alone: their
// random numbers (the cards' drift, the option orders, the applause) and their hosts are their own.
TEST(TwoEnginesTest, InterleavedSeededGamesEachPlayAsTheyPlayAlone)
{
    const std::vector<std::string> aloneA = PlayAlone("alone-a", 1);
    const std::vector<std::string> aloneB = PlayAlone("alone-b", 2);
    ASSERT_FALSE(aloneA.empty());
    EXPECT_NE(aloneA, aloneB) << "two seeds played alike: the comparison below would show nothing";

    SeededGame a("a", 1);
    SeededGame b("b", 2);
    for (int frame = 0; frame < MaxFrames && !(a.Done() && b.Done()); ++frame)
    {
        // A finished game is stepped no further; otherwise it could go on sending while the other
        // plays, and its list would outgrow the one from its run alone.
        if (!a.Done())
            a.driver.StepFrame();
        if (!b.Done())
            b.driver.StepFrame();
    }
    EXPECT_EQ(a.host->sent, aloneA);
    EXPECT_EQ(b.host->sent, aloneB);
}
