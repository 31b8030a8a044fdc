// One frame of a busy board at 2400 x 1080: 40 picture cards, each with its picture and two
// captions on backgrounds, under a confetti effect of about 300 live particles.
#include "platform/Canvas.h"
#include "platform/HeadlessDriver.h"
#include "platform/Image.h"
#include "platform/ParticleEffect.h"
#include "platform/Picture.h"
#include "platform/Renderer.h"
#include "platform/Sprite.h"
#include "platform/Text.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace Platform;

namespace
{

void AddCaption(Scene& scene, SceneObject* parent, Vec3 at, Vec2 size, std::string text, float fontSize)
{
    SceneObject* bg = scene.CreateObject("caption", parent);
    bg->SetSize(size);
    bg->SetLocalPosition(at);
    bg->AddComponent<Image>().SetColor({0.96f, 0.93f, 0.86f, 1});
    auto& label = bg->AddComponent<Text>();
    label.SetText(std::move(text));
    label.SetFontSize(fontSize);
}

void BuildBoard(Scene& scene)
{
    SceneObject* canvas = scene.CreateObject("canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 40; ++i)
    {
        float x = -1050.0f + 270.0f * static_cast<float>(i % 8);
        float y = 380.0f - 200.0f * static_cast<float>(i / 8);
        SceneObject* card = scene.CreateObject("card", canvas);
        card->SetSize({160, 190});
        card->SetLocalPosition({x, y, 0});
        card->SetLocalEulerAngles({0, 0, static_cast<float>(i % 7) - 3.0f});
        card->AddComponent<Image>().SetColor({1, 1, 1, 1});
        // Each card its own picture, as downloaded pictures are.
        auto rgba = 0x204080ffu + static_cast<std::uint32_t>(i) * 0x05030100u;
        SceneObject* picture = scene.CreateObject("picture", card);
        picture->SetSize({144, 144});
        picture->AddComponent<Image>().SetSprite(Sprite::Create(Picture::Filled(256, 256, rgba)));
        AddCaption(scene, card, {0, -80, 0}, {176, 40}, "word " + std::to_string(i), 22);
        AddCaption(scene, card, {0, 82, 0}, {160, 26}, "Level " + std::to_string(i % 5 + 1), 18);
    }
    ParticleEffect::Settings s;
    s.rate = 150.0f;
    s.lifetimeMin = s.lifetimeMax = 2.0f;
    s.speedMin = 2.0f;
    s.speedMax = 6.0f;
    s.spread = 360.0f;
    s.gravity = {0, -3};
    s.spinMax = 300.0f;
    s.colors = {{1, 0.5f, 0.2f, 1}, {0.5f, 0.3f, 0.9f, 1}, {0.2f, 0.8f, 0.4f, 1}};
    SceneObject* confetti = scene.CreateObject("confetti");
    auto& effect = confetti->AddComponent<ParticleEffect>(s);
    effect.Play();
    for (int i = 0; i < 150; ++i)
        effect.Simulate(1.0f / 60.0f);
}

void Frame(benchmark::State& state, Renderer::Backend backend)
{
    HeadlessDriver driver;
    BuildBoard(driver.GetScene());
    driver.StepFrame();
    Renderer::Options options;
    options.backend = backend;
    std::string error;
    auto renderer = Renderer::Create(options, error);
    if (renderer == nullptr)
    {
        state.SkipWithError(error.c_str());
        return;
    }
    auto* effect = driver.Find("confetti")->GetComponent<ParticleEffect>();
    for (auto _ : state)
    {
        effect->Simulate(1.0f / 60.0f);
        renderer->Draw(driver.GetScene());
        renderer->Finish();
    }
    state.counters["particles"] = static_cast<double>(effect->Particles().size());
    state.SetLabel(renderer->DriverName());
}

// The floor under every frame: clearing 2400 x 1080 and waiting for it.
void EmptyFrame(benchmark::State& state, Renderer::Backend backend)
{
    HeadlessDriver driver;
    Renderer::Options options;
    options.backend = backend;
    std::string error;
    auto renderer = Renderer::Create(options, error);
    if (renderer == nullptr)
    {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state)
    {
        renderer->Draw(driver.GetScene());
        renderer->Finish();
    }
}

} // namespace

BENCHMARK_CAPTURE(Frame, software, Renderer::Backend::Software)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frame, gles2, Renderer::Backend::Gles2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EmptyFrame, software, Renderer::Backend::Software)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EmptyFrame, gles2, Renderer::Backend::Gles2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
