// A new caption's texture content: laying it out (ICU), shaping each run (HarfBuzz through SDL_ttf)
// and drawing it, per script, against the single unshaped SDL_ttf call that drew every caption before.
#include "platform/graphics/Resources.h"
#include "platform/graphics/sdl/TextRasterizer.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace Platform;

namespace
{

constexpr int kPixelSize = 40;
constexpr int kWrap = 300; // a card caption's width at this size

void Caption(benchmark::State& state, std::string text)
{
    TextRasterizer rasterizer(Resources::FontPathIn(Resources::DefaultRoot()));
    SDL_FreeSurface(rasterizer.Render(text, kPixelSize, SDL_Color{0, 0, 0, 255}, kWrap)); // fonts opened
    for (auto _ : state)
    {
        SDL_Surface* surface = rasterizer.Render(text, kPixelSize, SDL_Color{0, 0, 0, 255}, kWrap);
        benchmark::DoNotOptimize(surface);
        SDL_FreeSurface(surface);
    }
}

void UnshapedLatin(benchmark::State& state)
{
    TTF_Init();
    TTF_Font* font = TTF_OpenFont(Resources::FontPathIn(Resources::DefaultRoot()).c_str(), kPixelSize);
    for (auto _ : state)
    {
        SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, "Here is your cereal with milk",
                                                              SDL_Color{0, 0, 0, 255}, kWrap);
        benchmark::DoNotOptimize(surface);
        SDL_FreeSurface(surface);
    }
    TTF_CloseFont(font);
}

} // namespace

BENCHMARK(UnshapedLatin)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Caption, latin, std::string("Here is your cereal with milk"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Caption, arabic_digits, std::string("12 تفاحة"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Caption, mixed, std::string("I like تفاحة and موزة"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Caption, devanagari, std::string("मुझे सेब पसंद है"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Caption, thai, std::string("ภาษาไทยง่ายมาก"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Caption, chinese, std::string("我喜欢吃苹果和香蕉"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Caption, emoji, std::string("I ❤️ 🍎 👍🏽"))->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
