#include "flow/QELGameManager.h"
#include "media/CardImage.h"
#include "media/QELHelper.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/net/DataFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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
// A game manager on the data folder with a play area that draws nothing, after its first frame.
QELGameManager& StartManager(Platform::HeadlessDriver& driver, const std::string& data, CardImage& images)
{
    driver.GetEngine().GetService<Platform::DataFolder>().SetPath(data);
    Platform::Scene& scene = driver.GetScene();
    Platform::SceneObject* area = scene.CreateObject("PlayArea");
    area->AddComponent<NullPlayArea>();
    auto& manager = scene.CreateObject("GameManager")->AddComponent<QELGameManager>();
    manager._playArea = area;
    manager.SetServices(&driver.GetEngine().GetService<QELHelper>(), &images, nullptr);
    driver.StepFrame();
    return manager;
}

void BM_StartUpToFirstPicker(benchmark::State& state)
{
    static DemoCopy demo;
    const std::string data = demo.dir.string();
    auto images = CardImage::MakeSeparate(data);
    for (auto _ : state)
    {
        Platform::HeadlessDriver driver;
        QELGameManager& manager = StartManager(driver, data, *images);
        benchmark::DoNotOptimize(manager.TopicStack().size());
    }
}
BENCHMARK(BM_StartUpToFirstPicker)->Unit(benchmark::kMillisecond);

// The demo's tree with `extra` conversations under a topic that no picker reaches: the file is that
// much longer to read, and the pickers offer what the demo's do.
std::string TreeWithExtraEntries(const std::string& demoTree, int extra, char variant)
{
    std::string tree = demoTree.substr(0, demoTree.rfind(']'));
    for (int i = 0; i < extra; ++i)
        tree += ",\n{\"name\": \"Extra " + std::to_string(i) + variant +
                "\", \"type\": \"conversation\", \"id\": \"x" + std::to_string(i) +
                "\", \"parents\": [\"unlisted\"], \"image\": \"https://pictures.example.org/x/" +
                std::to_string(i) + ".png\"}";
    return tree + "\n]\n";
}

// One top-level picker built and handed over, on a tree of the demo's plus range(0) entries, the files
// as they are (range(1) 0) or rewritten before each picker with other bytes of the same size (1), as
// every picker read them before they were parsed only when changed.
void BM_TopLevelPicker(benchmark::State& state)
{
    static DemoCopy demo;
    const std::string data = demo.dir.string();
    const std::filesystem::path treePath = demo.dir / "content" / "topicsandconvs.json";
    static const std::string demoTree = [&] {
        std::ifstream in(treePath);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    const int extra = static_cast<int>(state.range(0));
    const bool rewrite = state.range(1) != 0;
    const std::string trees[2] = {TreeWithExtraEntries(demoTree, extra, 'a'),
                                  TreeWithExtraEntries(demoTree, extra, 'b')};
    std::ofstream(treePath, std::ios::trunc) << trees[0];
    // Written long ago, as a data folder's files are: a time of the last two seconds is checked by the bytes.
    using namespace std::chrono_literals;
    std::filesystem::last_write_time(treePath, std::filesystem::file_time_type::clock::now() - 1h);

    auto images = CardImage::MakeSeparate(data);
    Platform::HeadlessDriver driver;
    QELGameManager& manager = StartManager(driver, data, *images);
    size_t round = 0;
    for (auto _ : state)
    {
        if (rewrite)
        {
            state.PauseTiming();
            std::ofstream(treePath, std::ios::trunc) << trees[++round % 2];
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(manager.LoadConversationPicker("", Turn::Left));
    }
    std::ofstream(treePath, std::ios::trunc) << demoTree;
}
BENCHMARK(BM_TopLevelPicker)
    ->ArgNames({"extra", "rewritten"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
