#include "platform/graphics/Renderer.h"

#include "RenderScene.h"

#include "platform/core/Camera.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Drawable.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Painter.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/Text.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <zlib.h>

using namespace Platform;
using namespace Platform::Testing;

namespace
{

// A 40 x 20 sprite: left half red, right half blue, to tell mirrored from plain.
std::shared_ptr<Sprite> HalfAndHalf()
{
    auto picture = std::make_shared<Picture>(40, 20, std::vector<std::uint8_t>{});
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            picture->SetPixel(x, y, x < 20 ? 0xff0000ffu : 0x0000ffffu);
    return Sprite::Create(picture);
}

} // namespace

namespace
{

// Red square, green bar turned a quarter, blue square with a yellow child in its corner.
void ExpectPlacement(RenderScene& s, const char* golden)
{
    s.AddImage("red", {40, 40}, {-6, 2, 0}, kRed);
    SceneObject* green = s.AddImage("green", {60, 30}, {4, -2, 0}, kGreen);
    green->SetLocalEulerAngles({0, 0, 90});
    SceneObject* blue = s.AddImage("blue", {80, 80}, {0, 0, 0}, kBlue);
    SceneObject* yellow = s.AddImage("yellow", {20, 20}, {0, 0, 0}, kYellow, blue);
    yellow->SetLocalPosition({30, 30, 0});
    auto frame = s.Frame();
    ASSERT_NE(frame, nullptr);

    EXPECT_EQ(At(*frame, s.ScreenOf({-6, 2, 0})), 0xff0000u);
    EXPECT_EQ(At(*frame, s.ScreenOf({-6, 2, 0}, {17, -17})), 0xff0000u) << "within a pixel of the edge";
    EXPECT_EQ(At(*frame, s.ScreenOf({-6, 2, 0}, {22, 0})), 0xffffffu);
    EXPECT_EQ(At(*frame, s.ScreenOf({-6, 2, 0}, {0, -22})), 0xffffffu);
    // Turned a quarter: 30 wide and 60 high on screen.
    EXPECT_EQ(At(*frame, s.ScreenOf({4, -2, 0}, {0, 25})), 0x00ff00u);
    EXPECT_EQ(At(*frame, s.ScreenOf({4, -2, 0}, {20, 0})), 0xffffffu);
    // The child draws over its parent.
    EXPECT_EQ(At(*frame, s.ScreenOf({0, 0, 0}, {-20, -20})), 0x0000ffu);
    EXPECT_EQ(At(*frame, s.ScreenOf(yellow->Position())), 0xffff00u);
    if (golden != nullptr)
        ExpectMatchesGolden(*frame, golden);
}

} // namespace

TEST(Renderer, ImagesLandWhereTheCameraPutsThem)
{
    RenderScene s;
    ASSERT_NE(s.renderer, nullptr);
    ExpectPlacement(s, "placement");
}

// The renderer of windows and benchmarks puts things in the same places (its pixels may differ
// by rounding, so it has no reference picture of its own).
TEST(Renderer, OpenGlesOffscreenDrawsTheSamePlaces)
{
    RenderScene s(Renderer::Backend::Gles2);
    ASSERT_NE(s.renderer, nullptr);
    EXPECT_EQ(s.renderer->DriverName(), "opengles2");
    // Enough white dots first that the frame is flushed to the driver part-way (every 64 draws).
    for (int i = 0; i < 150; ++i)
        s.AddImage("dot", {2, 2}, {-10.5f + 0.1f * static_cast<float>(i % 10), -4.5f, 0}, {1, 1, 1, 1});
    ExpectPlacement(s, nullptr);
}

TEST(Renderer, TurnAboutYMirrorsAndNarrowsTintMultiplies)
{
    RenderScene s;
    auto sprite = HalfAndHalf();
    auto add = [&](const char* name, Vec3 world, float yAngle) {
        SceneObject* o = s.AddImage(name, {80, 40}, world, {1, 1, 1, 1});
        o->GetComponent<Image>()->SetSprite(sprite);
        o->SetLocalEulerAngles({0, yAngle, 0});
        return o;
    };
    add("plain", {-7, 2, 0}, 0);
    add("mirrored", {0, 2, 0}, 180);
    add("narrowed", {7, 2, 0}, 60);
    SceneObject* tinted = s.AddImage("tinted", {60, 40}, {-5, -2, 0}, {1, 0.5f, 0, 1});
    tinted->GetComponent<Image>()->SetSprite(Sprite::Create(Picture::Filled(8, 8, 0xffffffffu)));
    s.AddImage("hidden", {60, 40}, {0, -2, 0}, {0, 0, 0, 0});
    s.AddImage("half", {60, 40}, {5, -2, 0}, {0, 0, 1, 0.5f});
    auto frame = s.Frame();
    ASSERT_NE(frame, nullptr);

    EXPECT_EQ(At(*frame, s.ScreenOf({-7, 2, 0}, {-20, 0})), 0xff0000u);
    EXPECT_EQ(At(*frame, s.ScreenOf({-7, 2, 0}, {20, 0})), 0x0000ffu);
    EXPECT_EQ(At(*frame, s.ScreenOf({0, 2, 0}, {-20, 0})), 0x0000ffu) << "mirrored: blue on the left";
    EXPECT_EQ(At(*frame, s.ScreenOf({0, 2, 0}, {20, 0})), 0xff0000u);
    // cos 60 = 0.5: 40 pixels wide instead of 80, not mirrored.
    EXPECT_EQ(At(*frame, s.ScreenOf({7, 2, 0}, {-10, 0})), 0xff0000u);
    EXPECT_EQ(At(*frame, s.ScreenOf({7, 2, 0}, {10, 0})), 0x0000ffu);
    EXPECT_EQ(At(*frame, s.ScreenOf({7, 2, 0}, {25, 0})), 0xffffffu);

    std::uint32_t tint = At(*frame, s.ScreenOf({-5, -2, 0}));
    EXPECT_EQ(tint >> 16, 0xffu);
    EXPECT_NEAR(static_cast<int>((tint >> 8) & 0xff), 128, 1);
    EXPECT_EQ(tint & 0xff, 0u);
    EXPECT_EQ(At(*frame, s.ScreenOf({0, -2, 0})), 0xffffffu) << "alpha 0 draws nothing";
    std::uint32_t half = At(*frame, s.ScreenOf({5, -2, 0}));
    EXPECT_NEAR(static_cast<int>(half >> 16), 128, 2) << "half-transparent blue over white";
    EXPECT_EQ(half & 0xff, 0xffu);
    ExpectMatchesGolden(*frame, "mirror");
}

TEST(Renderer, TextIsCentredInsideItsRectangleAndCached)
{
    RenderScene s;
    SceneObject* label = s.AddImage("label", {300, 100}, {0, 0, 0}, {0.9f, 0.9f, 0.9f, 1});
    auto& text = label->AddComponent<Text>();
    text.SetText("Hello QEL");
    text.SetFontSize(40);
    text.SetColor({0, 0, 0, 1});
    auto frame = s.Frame();
    ASSERT_NE(frame, nullptr);

    // Dark pixels: all inside the rectangle, and their box centred in it.
    Vec2 centre = s.ScreenOf({0, 0, 0});
    int minX = kWidth, maxX = -1, minY = kHeight, maxY = -1, outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            if (((frame->PixelAt(x, y) >> 8) & 0xff) > 80)
                continue;
            float sx = static_cast<float>(x) + 0.5f;
            float sy = static_cast<float>(kHeight - y) - 0.5f;
            if (std::fabs(sx - centre.x) > 150 || std::fabs(sy - centre.y) > 50)
                ++outside;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    ASSERT_GE(maxX, 0) << "no text drawn";
    EXPECT_EQ(outside, 0);
    EXPECT_GT(maxX - minX, 100) << "about 40-pixel letters";
    EXPECT_NEAR((minX + maxX + 1) / 2.0, centre.x, 3.0);
    EXPECT_NEAR((minY + maxY + 1) / 2.0, kHeight - centre.y, 6.0);
    ExpectMatchesGolden(*frame, "text");

    // Drawn again: no new texture; another colour: one more.
    EXPECT_EQ(s.renderer->TextRenders(), 1u);
    s.Frame();
    EXPECT_EQ(s.renderer->TextRenders(), 1u);
    text.SetColor({0.5f, 0, 0, 1});
    s.Frame();
    EXPECT_EQ(s.renderer->TextRenders(), 2u);
}

TEST(Renderer, InactiveObjectsAndTheirChildrenAreNotDrawn)
{
    RenderScene s;
    SceneObject* parent = s.AddImage("parent", {40, 40}, {-3, 0, 0}, kRed);
    s.AddImage("child", {40, 40}, {3, 0, 0}, kBlue, parent);
    parent->SetActive(false);
    auto frame = s.Frame();
    EXPECT_EQ(At(*frame, s.ScreenOf({-3, 0, 0})), 0xffffffu);
    EXPECT_EQ(At(*frame, s.ScreenOf({3, 0, 0})), 0xffffffu);
}

TEST(Renderer, SpritesShareOneTextureAndParticlesAreDrawn)
{
    RenderScene s;
    auto sprite = HalfAndHalf();
    for (int i = 0; i < 3; ++i)
        s.AddImage("card", {40, 20}, {static_cast<float>(i * 3 - 6), 3, 0}, {1, 1, 1, 1})
            ->GetComponent<Image>()
            ->SetSprite(sprite);

    ParticleEffect::Settings burst;
    burst.loop = false;
    burst.burst = 40;
    burst.rate = 0;
    burst.speedMin = burst.speedMax = 0.0f;
    burst.sizeStart = burst.sizeEnd = 0.5f;
    burst.colors = {kGreen};
    burst.shape = ParticleEffect::Shape::Disc;
    SceneObject* emitter = s.driver.GetScene().CreateObject("confetti");
    emitter->SetPosition({2, -2, 0});
    emitter->AddComponent<ParticleEffect>(burst).Play();
    auto frame = s.Frame();

    EXPECT_EQ(s.renderer->SpriteTextures(), 1u);
    EXPECT_EQ(At(*frame, s.ScreenOf({2, -2, 0})), 0x00ff00u);
    EXPECT_EQ(At(*frame, s.ScreenOf({2, -2, 0}, {4, 0})), 0x00ff00u)
        << "a disc of 0.5 units is 10.8 pixels across";
    EXPECT_EQ(At(*frame, s.ScreenOf({2, -2, 0}, {0, 7})), 0xffffffu);
}

namespace
{

// A new kind of drawable, unknown to the renderer: a square of one colour in screen space,
// counting its draws.
class Marker : public Drawable
{
public:
    Marker(Rgba colour, int order) : _colour(colour), _order(order) {}

    int DrawOrder() const override { return _order; }
    ScreenRect Bounds(const Painter& painter, const Placement& at) const override
    {
        return painter.RectBounds(at.toWorld, at.size);
    }
    void Draw(Painter& painter, const Placement& at) const override
    {
        ScreenRect box = Bounds(painter, at);
        painter.Triangles({{{box.minX, box.minY}, _colour},
                           {{box.maxX, box.minY}, _colour},
                           {{box.maxX, box.maxY}, _colour},
                           {{box.minX, box.maxY}, _colour}},
                          {0, 1, 2, 0, 2, 3});
        ++draws;
    }

    mutable int draws = 0;

private:
    Rgba _colour;
    int _order = 0;
};

} // namespace

// Order 0 or less draws before the object's children, above 0 after them; a drawable off the
// screen is not drawn at all.
TEST(Renderer, DrawablesKeepTheirOrderAroundTheChildren)
{
    const Rgba kMagenta{1, 0, 1, 1};
    struct Case
    {
        int order;
        std::uint32_t atCentre;
        std::uint32_t atEdge;
    };
    for (const Case& k :
         {Case{0, 0x0000ffu, 0xff00ffu}, Case{-1, 0x0000ffu, 0xff00ffu}, Case{1, 0xff00ffu, 0xff00ffu}})
    {
        RenderScene s;
        SceneObject* o = s.driver.GetScene().CreateObject("marked", s.canvas);
        o->SetSize({60, 60});
        auto& marker = o->AddComponent<Marker>(kMagenta, k.order);
        s.AddImage("child", {30, 30}, {0, 0, 0}, kBlue, o);
        SceneObject* away = s.driver.GetScene().CreateObject("away", s.canvas);
        away->SetSize({60, 60});
        away->SetPosition({40, 0, 0});
        auto& offScreen = away->AddComponent<Marker>(kMagenta, k.order);
        auto frame = s.Frame();
        EXPECT_EQ(At(*frame, s.ScreenOf({0, 0, 0})), k.atCentre) << "order " << k.order;
        EXPECT_EQ(At(*frame, s.ScreenOf({0, 0, 0}, {25, 25})), k.atEdge) << "order " << k.order;
        EXPECT_EQ(marker.draws, 1);
        EXPECT_EQ(offScreen.draws, 0);
    }
}

// Chunks whose CRC is wrong: strict readers refuse such a file where lenient ones read it.
int BadChunkCrcs(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](std::size_t at) {
        return (std::uint32_t{d[at]} << 24) | (std::uint32_t{d[at + 1]} << 16) |
               (std::uint32_t{d[at + 2]} << 8) | std::uint32_t{d[at + 3]};
    };
    int bad = 0;
    for (std::size_t at = 8; at + 12 <= d.size();)
    {
        const std::uint32_t size = u32(at);
        if (at + 12 + size > d.size())
            return bad + 1;
        const uLong crc = crc32(0, d.data() + at + 4, static_cast<uInt>(size + 4));
        bad += crc != u32(at + 8 + size) ? 1 : 0;
        at += 12 + size;
    }
    return bad;
}

// Screenshots are written from the frame as drawn (opaque: no alpha channel in the file) and
// pictures with their alpha; reading either back gives the very pixels.
TEST(Renderer, ScreenshotsAndPicturesReadBackTheSame)
{
    RenderScene s;
    s.AddImage("red", {40, 40}, {-6, 2, 0}, kRed);
    s.AddImage("half", {60, 40}, {5, -2, 0}, {0, 0, 1, 0.5f});
    auto frame = s.Frame();
    ASSERT_NE(frame, nullptr);

    auto translucent = std::make_shared<Picture>(3, 2, std::vector<std::uint8_t>{});
    translucent->SetPixel(0, 0, 0x11223344u);
    translucent->SetPixel(2, 1, 0xffffff00u);

    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qel-renderer-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string error;
    ASSERT_TRUE(s.renderer->SaveScreenshot((dir / "frame.png").string(), &error)) << error;
    ASSERT_TRUE(translucent->SavePng((dir / "picture.png").string(), &error)) << error;
    for (const auto& [file, expected] :
         {std::pair{"frame.png", frame}, std::pair{"picture.png", translucent}})
    {
        EXPECT_EQ(BadChunkCrcs(dir / file), 0) << file;
        auto back = Picture::Load((dir / file).string());
        ASSERT_NE(back, nullptr) << file;
        ASSERT_EQ(back->Width(), expected->Width());
        ASSERT_EQ(back->Height(), expected->Height());
        int different = 0;
        for (int y = 0; y < back->Height(); ++y)
            for (int x = 0; x < back->Width(); ++x)
            {
                // The frame is opaque over its white background, whatever rounding left in alpha.
                std::uint32_t mask = expected == frame ? 0xffffff00u : 0xffffffffu;
                different += (back->PixelAt(x, y) & mask) != (expected->PixelAt(x, y) & mask) ? 1 : 0;
            }
        EXPECT_EQ(different, 0) << file;
    }
    EXPECT_FALSE(s.renderer->SaveScreenshot((dir / "no-such-folder" / "frame.png").string(), &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

// A window smaller than the screen size draws its frame at the window's size, laid out as on the
// full screen (a quarter of the pixels to fill at half the size); for screenshots it keeps the
// full size. A masked cover in it is cut at its own size, not the frame's.
TEST(Renderer, AWindowDrawsItsFrameAtTheWindowsSize)
{
    // SDL would show a software window through GL, and unload the driver with the window before
    // the leak check could name the driver's own leftovers.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    for (const bool fullSize : {false, true})
    {
        SCOPED_TRACE(fullSize ? "full size" : "window size");
        HeadlessDriver driver; // 2400 x 1080, larger than the virtual display
        SceneObject* canvas = driver.GetScene().CreateObject("canvas");
        canvas->AddComponent<Canvas>();
        auto add = [&](Vec2 size, Vec3 world, Rgba color) {
            SceneObject* o = driver.GetScene().CreateObject("image", canvas);
            o->SetSize(size);
            o->SetPosition(world);
            o->AddComponent<Image>().SetColor(color);
        };
        add({400, 400}, {-10, 2, 0}, kRed);
        add({300, 200}, {8, -2, 0}, kBlue);
        Renderer::Options options;
        options.window = true;
        options.backend = Renderer::Backend::Software;
        options.fullSizeFrame = fullSize;
        std::string error;
        auto renderer = Renderer::Create(options, error);
        ASSERT_NE(renderer, nullptr) << error;
        renderer->background = {1, 1, 1, 1};
        renderer->Draw(driver.GetScene());
        auto frame = renderer->ReadPixels();
        ASSERT_NE(frame, nullptr);
        if (fullSize)
            EXPECT_EQ(frame->Width(), 2400);
        else
            EXPECT_LT(frame->Width(), 2400);
        EXPECT_NEAR(static_cast<double>(frame->Height()) / frame->Width(), 1080.0 / 2400.0, 0.01);

        // Where a world point shows in this frame, the screen point scaled to its size.
        auto at = [&](Vec3 world) {
            const Vec3 s = driver.GetEngine().GetService<Camera>().WorldToScreen(world);
            const float k = static_cast<float>(frame->Width()) / 2400.0f;
            return frame->PixelAt(static_cast<int>(s.x * k), static_cast<int>((1080.0f - s.y) * k)) >> 8;
        };
        EXPECT_EQ(at({-10, 2, 0}), 0xff0000u);
        EXPECT_EQ(at({8, -2, 0}), 0x0000ffu);
        EXPECT_EQ(at({0, 0, 0}), 0xffffffu);
        if (!fullSize && std::getenv("QEL_WINDOW_FRAME_PNG") != nullptr)
            frame->SavePng(std::getenv("QEL_WINDOW_FRAME_PNG"));
    }
}

// A turned screen: the offscreen frame takes the new size inside the target it was made large enough
// for, and things land where the new camera puts them; a size past that target is refused with why.
// A window turned by its user asks for the turned screen at the scale it was opened at.
TEST(Renderer, AResizedScreenDrawsAtItsNewSize)
{
    HeadlessDriver driver(300, 200);
    SceneObject* canvas = driver.GetScene().CreateObject("canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* red = driver.GetScene().CreateObject("red", canvas);
    red->SetSize({20, 20});
    red->SetPosition({2, 1, 0});
    red->AddComponent<Image>().SetColor(kRed);
    Renderer::Options options;
    options.width = 300;
    options.height = 200;
    options.maxWidth = 200;
    options.maxHeight = 300;
    options.backend = Renderer::Backend::Software;
    std::string error;
    auto renderer = Renderer::Create(options, error);
    ASSERT_NE(renderer, nullptr) << error;
    renderer->background = {1, 1, 1, 1};

    for (auto [w, h] : {std::pair{200, 300}, std::pair{300, 200}, std::pair{250, 250}})
    {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        driver.GetEngine().Resize(w, h);
        driver.StepFrame();
        ASSERT_TRUE(renderer->Resize(w, h, &error)) << error;
        renderer->Draw(driver.GetScene());
        auto frame = renderer->ReadPixels();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->Width(), w);
        EXPECT_EQ(frame->Height(), h);
        // Under the canvas it keeps its pixels from the screen's centre.
        const Vec3 at = driver.GetEngine().GetService<Camera>().WorldToScreen(red->Position());
        EXPECT_NEAR(at.x - 0.5f * static_cast<float>(w), 40.0f, 0.01f);
        const auto pixel = [&](const Picture& p, float x) {
            return p.PixelAt(static_cast<int>(x), h - 1 - static_cast<int>(at.y)) >> 8;
        };
        EXPECT_EQ(pixel(*frame, at.x), 0xff0000u);
        EXPECT_EQ(pixel(*frame, at.x + 15), 0xffffffu);
        // The screenshot is the frame's part of the target, not the whole of it.
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("qel-resized-" + std::to_string(::getpid()) + ".png");
        ASSERT_TRUE(renderer->SaveScreenshot(file.string(), &error)) << error;
        auto back = Picture::Load(file.string());
        std::filesystem::remove(file);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->Width(), w);
        EXPECT_EQ(back->Height(), h);
        EXPECT_EQ(pixel(*back, at.x), 0xff0000u);
    }
    EXPECT_FALSE(renderer->Resize(301, 200, &error));
    EXPECT_NE(error.find("at most 300x300"), std::string::npos) << error;
    EXPECT_FALSE(renderer->Resize(0, 200, &error));
    EXPECT_EQ(renderer->Width(), 250);
}

TEST(Renderer, AWindowTurnedByItsUserAsksForTheTurnedScreen)
{
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Renderer::Options options;
    options.window = true;
    options.backend = Renderer::Backend::Software;
    std::string error;
    auto renderer = Renderer::Create(options, error);
    ASSERT_NE(renderer, nullptr) << error;
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 256 && window == nullptr; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id);
            w != nullptr && SDL_GetWindowTitle(w) == std::string("QEL"))
            window = w;
    ASSERT_NE(window, nullptr);
    int ww = 0;
    int wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    int w = 0;
    int h = 0;
    renderer->ScreenSizeForWindow(w, h);
    EXPECT_NEAR(w, 2400, 3);
    EXPECT_NEAR(h, 1080, 3);
    SDL_SetWindowSize(window, wh, ww);
    renderer->ScreenSizeForWindow(w, h);
    EXPECT_NEAR(w, 1080, 3);
    EXPECT_NEAR(h, 2400, 3);
    ASSERT_TRUE(renderer->Resize(w, h, &error)) << error;
    EXPECT_EQ(renderer->Width(), w);
}
