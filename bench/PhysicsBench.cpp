#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/BuoyancyEffector2D.h"
#include "platform/physics/FixedJoint2D.h"
#include "platform/physics/Rigidbody2D.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Platform;

namespace
{

constexpr float Step = 0.02f;
constexpr float Unit = 1.0f / 108.0f; // world units per pixel of a 1080-pixel-high screen

struct Pond
{
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    std::vector<SceneObject*> boxes;
};

// Position and size in pixels of the canvas, mass in kilograms.
SceneObject* Box(Scene& scene, SceneObject* layer, Vec2 pixels, Vec2 size, float mass,
                 float gravityScale = 1.0f)
{
    SceneObject* box = scene.CreateObject("box", layer);
    box->SetLocalPosition({pixels.x, pixels.y, 0.0f});
    box->AddComponent<BoxCollider2D>(BoxCollider2DDef{.size = size});
    box->AddComponent<Rigidbody2D>(
        Rigidbody2DDef{.mass = mass, .gravityScale = gravityScale, .fixedRotation = true});
    return box;
}

// The board's physics at its busiest: a band of water along the bottom of the screen (twice as
// wide as a 2400 x 1080 screen, to give every box room), 10 slots floating on it with a card
// welded on top of each, and 20 free cards floating beside them. 40 dynamic boxes, 10 fixed
// joints, one effector; settled for 5 s before measuring.
Pond MakePond()
{
    Pond pond;
    Scene& scene = pond.engine->GetScene();
    SceneObject* layer = scene.CreateObject("canvas");
    layer->SetLocalScale({Unit, Unit, 1.0f});

    SceneObject* water = scene.CreateObject("base", layer);
    water->SetLocalPosition({0.0f, -540.0f, 0.0f});
    water->AddComponent<BoxCollider2D>(BoxCollider2DDef{.size = {4800.0f, 200.0f}});
    water->AddComponent<BuoyancyEffector2D>(
        BuoyancyEffector2DDef{.surfaceLevel = 200.0f * 7.0f / 30.0f, .density = 200.0f, .linearDrag = 2.0f});

    for (int i = 0; i < 10; ++i)
    {
        const float x = -2300.0f + 220.0f * static_cast<float>(i);
        SceneObject* slot = Box(scene, layer, {x, -500.0f}, {200.0f, 80.0f}, 100.0f);
        SceneObject* card = Box(scene, layer, {x, -400.0f}, {100.0f, 200.0f}, 0.0f, 0.0f);
        slot->AddComponent<FixedJoint2D>(FixedJoint2DDef{.connectedBody = card->GetComponent<Rigidbody2D>(),
                                                         .connectedAnchor = {0.0f, -(100.0f + 32.0f)},
                                                         .dampingRatio = 0.5f});
        pond.boxes.push_back(slot);
        pond.boxes.push_back(card);
    }
    for (int i = 0; i < 20; ++i)
    {
        const float x = 100.0f + 110.0f * static_cast<float>(i);
        SceneObject* box = Box(scene, layer, {x, -450.0f}, {90.0f, 60.0f}, 1.0f);
        box->GetComponent<Rigidbody2D>()->SetLinearDrag(10.0f); // as the cards' frame ticks set it
        pond.boxes.push_back(box);
    }
    for (int i = 0; i < 250; ++i)
    {
        pond.engine->Frame(Step);
    }
    return pond;
}

// One frame of one physics tick, the bodies left to settle (Box2D may put them to sleep).
void BM_PhysicsTickSettled(benchmark::State& state)
{
    Pond pond = MakePond();
    for (auto _ : state)
    {
        pond.engine->Frame(Step);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsTickSettled)->Unit(benchmark::kMicrosecond);

// The same with every box set upright by code before each tick, as the cards' frame ticks do:
// every body is pushed and kept awake.
void BM_PhysicsTickTouched(benchmark::State& state)
{
    Pond pond = MakePond();
    for (auto _ : state)
    {
        for (SceneObject* box : pond.boxes)
        {
            box->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
        }
        pond.engine->Frame(Step);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsTickTouched)->Unit(benchmark::kMicrosecond);

// The board re-seating its cards every tick: each of the 10 welds gets a new connected anchor, its
// own anchor and its damping set again, as code that moves a card to another slot does.
void BM_PhysicsTickJointsReset(benchmark::State& state)
{
    Pond pond = MakePond();
    float rise = 132.0f;
    for (auto _ : state)
    {
        rise = rise == 132.0f ? 133.0f : 132.0f;
        for (std::size_t i = 0; i < 20; i += 2)
        {
            auto& joint = *pond.boxes[i]->GetComponent<FixedJoint2D>();
            joint.SetConnectedAnchor({0.0f, -rise});
            joint.SetAnchor({0.0f, 0.0f});
            joint.SetDampingRatio(0.5f);
        }
        pond.engine->Frame(Step);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsTickJointsReset)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
