#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Tween.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace Platform;

namespace
{

// A frame tick with a little work, like a card's force update.
class Drifter : public Component
{
public:
    Routine Idle()
    {
        for (;;)
        {
            co_await Wait(3600.0f);
        }
    }

protected:
    void Update() override
    {
        Vec3 p = Object()->LocalPosition();
        p.x += 0.001f * GetEngine().GetClock().FrameTime();
        Object()->SetLocalPosition(p);
    }
};

// The scene of the target figure: 1,000 objects with an Update, 300 running tweens, 100 waiting
// routines; the frame loop runs with a simulated 60 Hz clock.
std::unique_ptr<Engine> MakeScene(int objects, int tweens, int routines)
{
    auto engine = std::make_unique<Engine>();
    Scene& scene = engine->GetScene();
    SceneObject* canvas = scene.CreateObject("canvas");
    for (int i = 0; i < objects; ++i)
    {
        SceneObject* o = scene.CreateObject("card", canvas);
        o->SetLocalPosition({static_cast<float>(i), 0, 0});
        Drifter& d = o->AddComponent<Drifter>();
        if (i < tweens)
        {
            Tween::Scale(o, {1.2f, 1.2f, 1}, 0.5f).Ease(Ease::InOutSine).Loops(-1, LoopType::PingPong);
        }
        if (i < routines)
        {
            d.StartRoutine(d.Idle());
        }
    }
    engine->Frame(); // Start hooks
    return engine;
}

void BM_Frame(benchmark::State& state)
{
    const int objects = static_cast<int>(state.range(0));
    auto engine = MakeScene(objects, 300, 100);
    for (auto _ : state)
    {
        engine->Frame();
    }
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(objects),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same scene without tweens and routines: the cost of the component walk alone.
void BM_FrameUpdatesOnly(benchmark::State& state)
{
    auto engine = MakeScene(1000, 0, 0);
    for (auto _ : state)
    {
        engine->Frame();
    }
    state.counters["per_object"] = benchmark::Counter(1000.0, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameUpdatesOnly)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
