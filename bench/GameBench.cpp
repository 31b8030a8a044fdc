#include "board/QELFloatingBlocks.h"
#include "flow/QELKeyFocus.h"
#include "flow/QELPlayArea.h"
#include "media/CardImage.h"
#include "media/QELHelper.h"
#include "model/ContentReader.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/graphics/Renderer.h"
#include "platform/graphics/Resources.h"
#include "platform/net/DataFolder.h"
#include "scene/GameScene.h"

#include <benchmark/benchmark.h>

#include <filesystem>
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

BENCHMARK_MAIN();
