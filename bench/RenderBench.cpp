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
#include <vector>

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

void BuildBoard(Scene& scene, bool upright)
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
        card->SetLocalEulerAngles({0, 0, upright ? 0.0f : static_cast<float>(i % 7) - 3.0f});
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

    Board(benchmark::State& state, Renderer::Backend backend, bool upright = false, bool triangles = false)
    {
        BuildBoard(driver.GetScene(), upright);
        driver.StepFrame();
        Renderer::Options options;
        options.backend = backend;
        options.quadsAsTriangles = triangles;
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

// The software renderer's frame by how its rectangles are drawn: upright ones as copies and fills
// (as drawn), or every one as two triangles (as before); on the board as it is (most cards a few
// degrees off upright, drawn as triangles either way) and with every card upright.
void SoftwareFrame(benchmark::State& state, bool upright, bool triangles)
{
    Board board(state, Renderer::Backend::Software, upright, triangles);
    if (board.renderer == nullptr)
        return;
    for (auto _ : state)
    {
        board.Draw();
        board.renderer->Finish();
    }
}

// The floor of the upright board: its rectangles drawn straight with SDL_RenderFillRectF and
// SDL_RenderCopyF on a software renderer of this benchmark's own, with no scene, no transforms and
// no text to look up (each label a texture of about its size), and the particles as one
// SDL_RenderGeometry call of as many small squares.
void SoftwareFrameFloor(benchmark::State& state)
{
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 2400, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    auto textureOf = [r](const Picture& picture) {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture.Pixels()), picture.Width(),
                                               picture.Height(), 32, picture.Pitch(), SDL_PIXELFORMAT_RGBA32);
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, surface);
        SDL_FreeSurface(surface);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        return t;
    };
    std::vector<SDL_Texture*> pictures;
    for (int i = 0; i < 40; ++i)
        pictures.push_back(
            textureOf(*Picture::Filled(256, 256, 0x204080ffu + static_cast<std::uint32_t>(i) * 0x05030100u)));
    SDL_Texture* word = textureOf(*Picture::Filled(80, 28, 0x20202080u));
    SDL_Texture* level = textureOf(*Picture::Filled(64, 22, 0x20202080u));
    std::vector<SDL_Vertex> confetti;
    std::vector<int> indices;
    for (int i = 0; i < 303; ++i)
    {
        const float x = static_cast<float>((i * 7919) % 2400);
        const float y = static_cast<float>((i * 104729) % 1080);
        const SDL_Color c{255, 128, 51, 255};
        const int first = static_cast<int>(confetti.size());
        confetti.push_back({{x, y - 7.6f}, c, {0, 0}});
        confetti.push_back({{x + 7.6f, y}, c, {0, 0}});
        confetti.push_back({{x, y + 7.6f}, c, {0, 0}});
        confetti.push_back({{x - 7.6f, y}, c, {0, 0}});
        for (int k : {0, 1, 2, 0, 2, 3})
            indices.push_back(first + k);
    }
    auto fill = [r](float cx, float cy, float w, float h, Uint8 red, Uint8 green, Uint8 blue) {
        const SDL_FRect rect{cx - w / 2, cy - h / 2, w, h};
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, red, green, blue, 255);
        SDL_RenderFillRectF(r, &rect);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    };
    auto copy = [r](SDL_Texture* t, float cx, float cy, float w, float h) {
        const SDL_FRect rect{cx - w / 2, cy - h / 2, w, h};
        SDL_RenderCopyF(r, t, nullptr, &rect);
    };
    for (auto _ : state)
    {
        SDL_SetRenderDrawColor(r, 219, 237, 247, 255);
        SDL_RenderClear(r);
        for (int i = 0; i < 40; ++i)
        {
            const float x = 1200.0f - 1050.0f + 270.0f * static_cast<float>(i % 8);
            const float y = 540.0f - (380.0f - 200.0f * static_cast<float>(i / 8));
            fill(x, y, 160, 190, 255, 255, 255);
            copy(pictures[static_cast<std::size_t>(i)], x, y, 144, 144);
            fill(x, y + 80, 176, 40, 245, 237, 219);
            copy(word, x, y + 80, 80, 28);
            fill(x, y - 82, 160, 26, 245, 237, 219);
            copy(level, x, y - 82, 64, 22);
        }
        SDL_RenderGeometry(r, nullptr, confetti.data(), static_cast<int>(confetti.size()), indices.data(),
                           static_cast<int>(indices.size()));
        SDL_RenderFlush(r);
    }
    for (SDL_Texture* t : pictures)
        SDL_DestroyTexture(t);
    SDL_DestroyTexture(word);
    SDL_DestroyTexture(level);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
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
BENCHMARK_CAPTURE(SoftwareFrame, turned_copies, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SoftwareFrame, turned_triangles, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SoftwareFrame, upright_copies, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SoftwareFrame, upright_triangles, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK(SoftwareFrameFloor)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frame, gles2, Renderer::Backend::Gles2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FrameStream, gles2, Renderer::Backend::Gles2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(EmptyFrame, software, Renderer::Backend::Software)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EmptyFrame, gles2, Renderer::Backend::Gles2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
