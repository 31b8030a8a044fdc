// One frame of a busy board at 2400 x 1080: 40 picture cards, each with its picture and two
// captions on backgrounds, under a confetti effect of about 300 live particles.
#include "platform/core/HeadlessDriver.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/Renderer.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/Text.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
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

// Builds the board on a renderer of the given kind; false (the benchmark skipped) without one.
struct Board
{
    HeadlessDriver driver;
    std::unique_ptr<Renderer> renderer;
    ParticleEffect* effect = nullptr;

    Board(benchmark::State& state, Renderer::Backend backend)
    {
        BuildBoard(driver.GetScene());
        driver.StepFrame();
        Renderer::Options options;
        options.backend = backend;
        std::string error;
        renderer = Renderer::Create(options, error);
        if (renderer == nullptr)
        {
            state.SkipWithError(error.c_str());
            return;
        }
        effect = driver.Find("confetti")->GetComponent<ParticleEffect>();
    }

    void Draw()
    {
        effect->Simulate(1.0f / 60.0f);
        renderer->Draw(driver.GetScene());
    }
};

// Each frame drawn and waited for: the time from the first draw call to the last pixel.
void Frame(benchmark::State& state, Renderer::Backend backend)
{
    Board board(state, backend);
    if (board.renderer == nullptr)
        return;
    for (auto _ : state)
    {
        board.Draw();
        board.renderer->Finish();
    }
    state.counters["particles"] = static_cast<double>(board.effect->Particles().size());
    state.SetLabel(board.renderer->DriverName());
}

// Frames drawn and presented back to back, as the shell's loop does: a GPU renderer draws one
// frame while the next is being prepared, so this is the frame rate that a window can reach.
void FrameStream(benchmark::State& state, Renderer::Backend backend)
{
    Board board(state, backend);
    if (board.renderer == nullptr)
        return;
    for (auto _ : state)
    {
        board.Draw();
        board.renderer->Present();
    }
    board.renderer->Finish();
    state.SetLabel(board.renderer->DriverName());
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

// A headless run's start: an offscreen 2400 x 1080 renderer made and its first (empty) frame
// drawn, which is when the frame's memory is first touched.
void FirstEmptyFrame(benchmark::State& state)
{
    HeadlessDriver driver;
    for (auto _ : state)
    {
        Renderer::Options options;
        options.backend = Renderer::Backend::Software;
        std::string error;
        auto renderer = Renderer::Create(options, error);
        renderer->Draw(driver.GetScene());
        renderer->Finish();
    }
}

std::string ShotPath()
{
    return (std::filesystem::temp_directory_path() / "qel-bench-shot.png").string();
}

// Writing the board's frame as a PNG, as --screenshot does at exit.
void Screenshot(benchmark::State& state)
{
    Board board(state, Renderer::Backend::Software);
    if (board.renderer == nullptr)
        return;
    board.Draw();
    for (auto _ : state)
        board.renderer->SaveScreenshot(ShotPath());
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(ShotPath()));
    std::filesystem::remove(ShotPath());
}

// The same frame through SDL_image's PNG writer, which screenshots used before.
void ScreenshotSdlImage(benchmark::State& state)
{
    Board board(state, Renderer::Backend::Software);
    if (board.renderer == nullptr)
        return;
    board.Draw();
    auto frame = board.renderer->ReadPixels();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        frame->Pixels(), frame->Width(), frame->Height(), 32, frame->Pitch(), SDL_PIXELFORMAT_RGBA32);
    for (auto _ : state)
        IMG_SavePNG(surface, ShotPath().c_str());
    SDL_FreeSurface(surface);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(ShotPath()));
    std::filesystem::remove(ShotPath());
}

} // namespace

BENCHMARK(FirstEmptyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(Screenshot)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ScreenshotSdlImage)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frame, software, Renderer::Backend::Software)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frame, gles2, Renderer::Backend::Gles2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FrameStream, gles2, Renderer::Backend::Gles2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(EmptyFrame, software, Renderer::Backend::Software)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EmptyFrame, gles2, Renderer::Backend::Gles2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
