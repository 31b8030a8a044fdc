// Upright rectangles are drawn as copies and fills, the rest as triangles: the software renderer's
// frames must come out the same, pixel for pixel, as when every rectangle is two triangles.
#include "RenderScene.h"

#include "platform/graphics/ParticleEffect.h"
#include "platform/graphics/ScratchCover.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Platform;
using namespace Platform::Testing;

namespace
{

// A picture with a different colour in every texel, so that any texel chosen otherwise shows.
std::shared_ptr<Sprite> Gradient(int w, int h)
{
    // The picture gets no pixel data here; the loops below set every texel.
    auto picture = std::make_shared<Picture>(w, h, std::vector<std::uint8_t>{});
    // Red climbs with x and green with y, from 0 to 255 across the picture. In a 16 x 10 picture
    // one step right adds 17 to red (255 / 15), and in a 256 x 256 one red is simply x. The max
    // with 1 keeps a side of one texel from dividing by zero. Each fifth column, from column 0,
    // has alpha 0x80, so even an untinted picture takes the blending path.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture->SetPixel(x, y,
                              (static_cast<std::uint32_t>(x * 255 / std::max(w - 1, 1)) << 24) |
                                  (static_cast<std::uint32_t>(y * 255 / std::max(h - 1, 1)) << 16) |
                                  (static_cast<std::uint32_t>((x * 7 + y * 13) & 0xff) << 8) |
                                  (x % 5 == 0 ? 0x80u : 0xffu));
    return Sprite::Create(picture);
}

SceneObject* AddPicture(RenderScene& s, Vec2 size, Vec3 world, const std::shared_ptr<Sprite>& sprite,
                        Rgba tint = {1, 1, 1, 1})
{
    SceneObject* o = s.AddImage("picture", size, world, tint);
    o->GetComponent<Image>()->SetSprite(sprite);
    return o;
}

// One set of objects to compare. The function runs twice, once for each renderer, so it must build
// the same scene both times and keep nothing between calls.
struct PathScene
{
    // Goes into the trace of the test, so a failure names its scene.
    const char* what;
    std::function<void(RenderScene&)> build;
};

// The list is made on the first call and kept for the whole run, so the returned reference stays
// valid.
const std::vector<PathScene>& Scenes()
{
    static const std::vector<PathScene> scenes{
        {"fills at whole, half and quarter pixels, opaque and not",
         [](RenderScene& s) {
             // The steps are chosen to miss the pixel grid: 1.7 world units are 36.72 pixels, and
             // the sizes grow by a quarter and a half pixel. The row of fills sinks while the
             // glass rises, so from i = 9 the two overlap.
             for (int i = 0; i < 12; ++i)
             {
                 const float f = static_cast<float>(i);
                 s.AddImage("fill", {20.0f + 0.25f * f, 13.5f + 0.5f * f},
                            {-10.0f + 1.7f * f, 3.0f - 0.37f * f, 0}, {0.1f * f, 0.5f, 1.0f - 0.08f * f, 1});
                 // Alpha runs from 0.15 to 0.92, so no pane is ever fully opaque.
                 s.AddImage("glass", {31.75f, 17.25f}, {-9.3f + 1.6f * f, -2.0f + 0.11f * f, 0},
                            {0.9f, 0.2f * f / 4.0f, 0.3f, 0.15f + 0.07f * f});
             }
         }},
        {"pictures at their size, enlarged, shrunk, tinted and half transparent",
         [](RenderScene& s) {
             auto small = Gradient(16, 10);
             auto big = Gradient(256, 256);
             // One texel for one pixel, but off the grid: the left edge lies at 240 - 9 * 21.6 - 8
             // = 37.6.
             AddPicture(s, {16, 10}, {-9, 3, 0}, small);
             AddPicture(s, {70.5f, 43.25f}, {-5.2f, 2.1f, 0}, small);
             // About seven texels to a pixel, where the picture above is enlarged more than four
             // times.
             AddPicture(s, {37, 37}, {1.13f, 2.5f, 0}, big);
             AddPicture(s, {144, 144}, {6.4f, -1.2f, 0}, big);
             AddPicture(s, {50, 30}, {-6, -2.5f, 0}, small, {1, 0.5f, 0.25f, 1});
             AddPicture(s, {50, 30}, {-2, -2.5f, 0}, big, {1, 1, 1, 0.5f});
         }},
        {"mirrored and upside down, and turned (triangles either way)",
         [](RenderScene& s) {
             auto small = Gradient(16, 10);
             AddPicture(s, {64, 40}, {-7, 2, 0}, small)->SetLocalEulerAngles({0, 180, 0});
             AddPicture(s, {64, 40}, {-2, 2, 0}, small)->SetLocalEulerAngles({180, 0, 0});
             // Half a turn in the plane reverses both axes yet leaves the edges upright; the 7
             // degrees below tilt them, and the 90 keep them upright but swap width and height.
             AddPicture(s, {64, 40}, {3, 2, 0}, small)->SetLocalEulerAngles({0, 0, 180});
             AddPicture(s, {64, 40}, {8, 2, 0}, small)->SetLocalEulerAngles({0, 0, 7});
             AddPicture(s, {64, 40}, {-4, -2.5f, 0}, small)->SetLocalEulerAngles({0, 0, 90});
             s.AddImage("turned fill", {50, 20}, {4, -2.5f, 0}, {0.2f, 0.6f, 0.3f, 1})
                 ->SetLocalEulerAngles({0, 0, -3});
         }},
        {"text on panels, shrunk and enlarged",
         [](RenderScene& s) {
             for (int i = 0; i < 3; ++i)
             {
                 SceneObject* panel =
                     s.AddImage("panel", {140, 40}, {-6.5f + 6.3f * static_cast<float>(i), 0, 0},
                                {0.96f, 0.93f, 0.86f, 1});
                 // Scales of 0.7, 1.15 and 1.6 make the panels 98, 161 and 224 pixels wide. The
                 // last one reaches about four pixels past the right edge of the frame, so
                 // clipping is compared too.
                 panel->SetLocalScale(
                     {0.7f + 0.45f * static_cast<float>(i), 0.7f + 0.45f * static_cast<float>(i), 1});
                 // The text sits on the panel's own object, so it takes the panel's rectangle and
                 // scale.
                 auto& text = panel->AddComponent<Text>();
                 text.SetText("word " + std::to_string(i));
                 text.SetFontSize(22);
                 text.SetColor({0.1f, 0.1f, 0.2f, 0.9f});
             }
         }},
        {"particles over a fill",
         [](RenderScene& s) {
             s.AddImage("water", {480, 80}, {0, -3, 0}, {0.3f, 0.6f, 0.9f, 1});
             ParticleEffect::Settings settings;
             settings.rate = 200.0f;
             settings.speedMin = 1.0f;
             settings.speedMax = 5.0f;
             settings.spread = 360.0f;
             settings.spinMax = 200.0f;
             auto& effect =
                 s.driver.GetScene().CreateObject("confetti")->AddComponent<ParticleEffect>(settings);
             effect.Play();
             // One second in fixed steps, about 200 particles at this rate. Clock time would leave
             // the two scenes at different moments, and their frames could not be compared.
             for (int i = 0; i < 60; ++i)
                 effect.Simulate(1.0f / 60.0f);
         }},
        {"a scratch cover with stamps",
         [](RenderScene& s) {
             SceneObject* card = s.AddImage("card", {200, 120}, {0, 0, 0}, kRed);
             // Moved from the canvas to the card; both are centred on the world origin.
             AddPicture(s, {80, 80}, {0, 0, 0}, Gradient(40, 40))->SetParent(card);
             auto& cover = card->AddComponent<ScratchCover>();
             cover.SetSprite(Gradient(40, 20));
             // Drawn once before the stamps, so the frame compared later shows a cover that
             // changed after its first drawing.
             s.Frame();
             const Vec2 centre = s.ScreenOf({0, 0, 0});
             cover.Stamp(centre, 20);
             // Up and to the left: still on the 200 x 120 card, but its centre is outside the 80 x
             // 80 picture.
             cover.Stamp({centre.x - 70, centre.y + 30}, 15);
         }},
    };
    return scenes;
}

} // namespace

TEST(RendererPaths, UprightCopiesDrawWhatTrianglesDraw)
{
    for (const PathScene& scene : Scenes())
    {
        SCOPED_TRACE(scene.what);
        // The two scenes differ only in the flag that turns rectangles into triangles, and both
        // are new for each entry, so nothing carries over.
        RenderScene copies(Renderer::Backend::Software, false);
        RenderScene triangles(Renderer::Backend::Software, true);
        // Without a renderer the scene has no canvas either, so this must come before anything is
        // built.
        ASSERT_NE(copies.renderer, nullptr);
        ASSERT_NE(triangles.renderer, nullptr);
        scene.build(copies);
        scene.build(triangles);
        auto a = copies.Frame();
        auto b = triangles.Frame();
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        int different = 0;
        int firstX = -1;
        int firstY = -1;
        // Compares all 32 bits, alpha included, with no tolerance. The counter goes up only where
        // pixels differ, and its old value of 0 marks the first such place, in row order from the
        // top.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (a->PixelAt(x, y) != b->PixelAt(x, y) && different++ == 0)
                {
                    firstX = x;
                    firstY = y;
                }
        // The coordinates are streamed before std::hex and stay decimal; the two pixels print as
        // hexadecimal RGBA.
        EXPECT_EQ(different, 0) << "first at (" << firstX << ", " << firstY << "): " << std::hex
                                << (firstX >= 0 ? a->PixelAt(firstX, firstY) : 0u) << " against "
                                << (firstX >= 0 ? b->PixelAt(firstX, firstY) : 0u);
    }
}

// A large picture drawn mirrored (a turn figure on a 6000-pixel screen) made the software renderer's
// triangles read outside the picture: it is a flipped copy, its right edge on the left.
TEST(RendererPaths, ALargeMirroredPictureIsDrawnFlippedWithinThePicture)
{
    constexpr int width = 1200;
    constexpr int height = 3200;
    // RenderScene is fixed at 480 x 216, so this test sets up its own driver, renderer and canvas.
    HeadlessDriver driver{width, height};
    Renderer::Options options;
    options.width = width;
    options.height = height;
    options.backend = Renderer::Backend::Software;
    std::string error;
    std::unique_ptr<Renderer> renderer = Renderer::Create(options, error);
    ASSERT_NE(renderer, nullptr) << error;
    renderer->background = {1, 1, 1, 1};
    SceneObject* canvas = driver.GetScene().CreateObject("canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* figure = driver.GetScene().CreateObject("figure", canvas);
    figure->SetSize({686, 2880});
    figure->SetPosition({0, 0, 0});
    // Opaque, red growing from left to right.
    auto picture = std::make_shared<Picture>(128, 384, std::vector<std::uint8_t>{});
    // Red is twice the column, 0 to 254, so it still fits its byte at x = 127.
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 128; ++x)
            picture->SetPixel(x, y, (static_cast<std::uint32_t>(x * 2) << 24) | 0x000000ffu);
    figure->AddComponent<Image>().SetSprite(Sprite::Create(picture));
    figure->SetLocalEulerAngles({0, 180, 0});
    renderer->Draw(driver.GetScene());
    std::shared_ptr<Picture> frame = renderer->ReadPixels();
    ASSERT_NE(frame, nullptr);
    const int row = height / 2;
    // The figure covers columns 257 to 942, and both samples lie two pixels inside it, at 259 and
    // 940, clear of the edges.
    const int left = width / 2 - 686 / 2 + 2;
    const int right = width / 2 + 686 / 2 - 3;
    // A texel is about 5.4 pixels wide here, so this sample falls in the last column, red 254, and
    // the one below in the first, red 0. Unmirrored, both checks would fail.
    EXPECT_GT(frame->PixelAt(left, row) >> 24, 0xf0u) << "the picture's right edge, on the left";
    EXPECT_LT(frame->PixelAt(right, row) >> 24, 0x08u) << "its left edge, on the right";
}
