#include "GeneratedContent.h"

#include "board/QELFloatingBlocks.h"
#include "flow/QELGameManager.h"
#include "flow/QELKeyFocus.h"
#include "flow/QELPlayArea.h"
#include "media/CardImage.h"
#include "media/QELHelper.h"
#include "model/ContentReader.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/graphics/Renderer.h"
#include "platform/graphics/Resources.h"
#include "platform/net/DataFolder.h"
#include "scene/GameScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace QEL;

namespace
{

// A copy of the demo with its pictures on the device, outside the source tree; removed at exit.
struct DemoCopy
{
    DemoCopy()
    {
        std::filesystem::remove_all(dir);
        std::filesystem::copy(std::string(QEL_SOURCE_DIR) + "/demo", dir,
                              std::filesystem::copy_options::recursive);
    }
    ~DemoCopy() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qel-bench-game-" + std::to_string(::getpid()));
};

void Prepare(Platform::HeadlessDriver& driver, const DemoCopy& demo)
{
    driver.GetEngine().GetService<Platform::DataFolder>().SetPath(demo.dir.string());
    driver.GetEngine().GetService<Platform::Resources>().SetRoot(std::string(QEL_SOURCE_DIR) + "/assets");
}

// The whole game scene from nothing to the top-level picker drawn once by the software renderer:
// the scene built, the content read, the picker handed over and laid out, one frame rendered.
void BM_StartUpToFirstPickerDrawn(benchmark::State& state)
{
    static DemoCopy demo;
    Platform::Renderer::Options options;
    options.backend = Platform::Renderer::Backend::Software;
    std::string error;
    auto renderer = Platform::Renderer::Create(options, error);
    if (renderer == nullptr)
    {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state)
    {
        Platform::HeadlessDriver driver(2400, 1080, 1.0f / 60.0f);
        Prepare(driver, demo);
        GameScene::Build(driver.GetScene());
        driver.StepFrame();
        renderer->Draw(driver.GetScene());
    }
}
BENCHMARK(BM_StartUpToFirstPickerDrawn)->Unit(benchmark::kMillisecond);

// One frame of the whole game, without rendering, on the demo's largest sentence (the most cards):
// the manager, the play area, the board with every card floating and pulled, physics, tweens; with
// the argument 1 the focus ring scans over the cards as well.
void BM_GameFrameLargestSentence(benchmark::State& state)
{
    static DemoCopy demo;
    Platform::HeadlessDriver driver(2400, 1080, 1.0f / 60.0f);
    Prepare(driver, demo);
    GameScene::Parts parts = GameScene::Build(driver.GetScene());
    parts.focus->alwaysScan = state.range(0) != 0;
    driver.StepFrame();

    std::shared_ptr<Conversation> largest;
    size_t most = 0;
    for (const auto& c :
         ContentReader::ReadConversations((demo.dir / "content" / "convs.json").string(), true))
        for (const Sentence& s : c->dialogue)
        {
            size_t cards = 0;
            for (const Phrase& p : s.sentence)
                cards += p.choices ? p.choices->size() : p.multipleChoice ? p.multipleChoice->size() : 1;
            if (cards > most)
            {
                most = cards;
                largest = std::make_shared<Conversation>(*c);
                largest->dialogue = {s};
                largest->dialogue[0].next = NextValue();
            }
        }
    parts.playArea->LoadConversation(largest, Turn::Left);
    parts.playArea->SetupScreen(IQELPlayArea::ConversationScreen);
    driver.AdvanceSeconds(6.0f); // past the cards' float-in, into the pull and the hints
    for (auto _ : state)
        driver.StepFrame();
    state.counters["cards"] =
        static_cast<double>(parts.playArea->GetComponent<QELFloatingBlocks>()->GetSentenceCards().size());
}
BENCHMARK(BM_GameFrameLargestSentence)->ArgName("scan")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

// The game on the real clock, as in a window, while a large convs.json (the demo's conversations and
// generated ones up to 255 MB, about 200,000 of them, written once for the run) is read off the game
// thread at start-up: frames run for 5 s of real time, not drawn, and the longest of them is the
// figure (a frame that waits for the read or the start-up check holds the game still that long).
// Argument 0 takes the start-up work in at a fixed game time, waiting for it then, as headless runs
// on the simulated clock do; 1 takes it in at the first frame after it is done (the real clock's
// way).
void BM_LongestFrameWhileALargeFileIsRead(benchmark::State& state)
{
    static DemoCopy demo;
    static std::size_t bytes = 0;
    static std::size_t conversations = 0;
    static const bool written = [] {
        const std::filesystem::path file = demo.dir / "content" / "convs.json";
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        std::string convs = text.str();
        convs.erase(convs.find_last_of(']'));
        const std::string more = GeneratedConversations(1'000'000, 255'000'000, false);
        std::ofstream(file) << convs << ",\n" << more.substr(more.find('[') + 1);
        bytes = convs.size() + more.size();
        for (std::size_t at = more.find("{\"name\""); at != std::string::npos;
             at = more.find("{\"name\"", at + 1))
            ++conversations;
        return true;
    }();
    (void)written;
    using Steady = std::chrono::steady_clock;
    for (auto _ : state)
    {
        Platform::Engine engine(Platform::Clock::Real());
        engine.GetService<Platform::Screen>().SetSize(2400, 1080);
        engine.GetService<Platform::DataFolder>().SetPath(demo.dir.string());
        engine.GetService<Platform::Resources>().SetRoot(std::string(QEL_SOURCE_DIR) + "/assets");
        GameScene::Parts parts = GameScene::Build(engine.GetScene());
        parts.manager->backgroundTakeIn = state.range(0) == 0 ? QELGameManager::BackgroundTakeIn::AtFixedTime
                                                              : QELGameManager::BackgroundTakeIn::WhenDone;
        const Steady::time_point start = Steady::now();
        Steady::duration longest{};
        double longestAt = 0.0;
        double firstFrame = 0.0;
        double inAt = 0.0;
        int frames = 0;
        while (Steady::now() - start < std::chrono::seconds(5))
        {
            const Steady::time_point before = Steady::now();
            engine.Frame();
            const Steady::duration took = Steady::now() - before;
            const double at = std::chrono::duration<double>(before - start).count();
            if (frames++ == 0)
                firstFrame = std::chrono::duration<double>(took).count();
            else if (took > longest)
            {
                longest = took;
                longestAt = at;
            }
            if (inAt == 0.0 && !parts.manager->ReadingConversations())
                inAt = at;
        }
        state.counters["first_frame_s"] = firstFrame;
        state.counters["longest_later_frame_s"] = std::chrono::duration<double>(longest).count();
        state.counters["longest_at_s"] = longestAt;
        state.counters["conversations_in_at_s"] = inAt;
        state.counters["frames"] = frames;
        state.counters["file_mb"] = static_cast<double>(bytes) / 1e6;
        state.counters["generated"] = static_cast<double>(conversations);
    }
}
BENCHMARK(BM_LongestFrameWhileALargeFileIsRead)
    ->ArgName("when_done")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

namespace
{

// A frame of the top-level picker at 1024 x 768, and the same with the screen turned at every frame
// (portrait and back): the cost of laying the whole game out again (the layout's sizes, the walls, the
// water, the slots, the cards fitted and brought inside, the buttons), without drawing and with the
// software renderer's drawing at the new size.
void BM_PickerFrameTurned(benchmark::State& state)
{
    static DemoCopy demo;
    const bool turn = state.range(0) != 0;
    const bool draw = state.range(1) != 0;
    Platform::Renderer::Options options;
    options.width = 1024;
    options.height = 768;
    options.maxWidth = 1024;
    options.maxHeight = 1024;
    options.backend = Platform::Renderer::Backend::Software;
    std::string error;
    auto renderer = Platform::Renderer::Create(options, error);
    if (renderer == nullptr)
    {
        state.SkipWithError(error.c_str());
        return;
    }
    Platform::HeadlessDriver driver(1024, 768, 1.0f / 60.0f);
    Prepare(driver, demo);
    GameScene::Build(driver.GetScene());
    driver.AdvanceSeconds(2.0f);
    bool portrait = false;
    for (auto _ : state)
    {
        if (turn)
        {
            portrait = !portrait;
            driver.GetEngine().Resize(portrait ? 768 : 1024, portrait ? 1024 : 768);
        }
        driver.StepFrame();
        if (!draw)
            continue;
        const Platform::Screen& screen = driver.GetEngine().GetService<Platform::Screen>();
        renderer->Resize(screen.Width(), screen.Height());
        renderer->Draw(driver.GetScene());
    }
}
BENCHMARK(BM_PickerFrameTurned)
    ->ArgNames({"turned", "drawn"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
