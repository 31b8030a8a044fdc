#include "flow/QELGameManager.h"
#include "media/CardImage.h"
#include "media/QELHelper.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/net/DataFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

using namespace QEL;

namespace
{

// Takes the hand-over and nothing else: what is measured is the manager's own share of start-up.
class NullPlayArea : public Platform::Component, public IQELPlayArea
{
public:
    void LoadConversation(std::shared_ptr<Conversation> conv, Turn) override
    {
        benchmark::DoNotOptimize(conv);
    }
    void SetupScreen(int) override {}
    void SetOnFinished(TurnEndHandler) override {}
    void SetOnRefresh(TurnEndHandler) override {}
    void SetOnBack(TurnEndHandler) override {}
    void SetOnContentError(ContentErrorHandler) override {}
    bool AskedAQuestion() const override { return false; }
    bool AnsweredEveryQuestionFirstTime() const override { return false; }
};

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
        std::filesystem::temp_directory_path() / ("qel-bench-flow-" + std::to_string(::getpid()));
};

// Start-up of the game manager on the demo, pictures cached: the content read, the start message and
// the top-level picker built and handed over, in the first frame.
void BM_StartUpToFirstPicker(benchmark::State& state)
{
    static DemoCopy demo;
    const std::string data = demo.dir.string();
    auto images = CardImage::MakeSeparate(data);
    for (auto _ : state)
    {
        Platform::HeadlessDriver driver;
        driver.GetEngine().GetService<Platform::DataFolder>().SetPath(data);
        Platform::Scene& scene = driver.GetScene();
        Platform::SceneObject* area = scene.CreateObject("PlayArea");
        area->AddComponent<NullPlayArea>();
        auto& manager = scene.CreateObject("GameManager")->AddComponent<QELGameManager>();
        manager._playArea = area;
        manager.SetServices(&driver.GetEngine().GetService<QELHelper>(), images.get(), nullptr);
        driver.StepFrame();
        benchmark::DoNotOptimize(manager.TopicStack().size());
    }
}
BENCHMARK(BM_StartUpToFirstPicker)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
