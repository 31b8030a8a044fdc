#include "platform/graphics/Renderer.h"

#include "platform/core/Camera.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/Text.h"
#include "platform/graphics/TextCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

using namespace Platform;

namespace
{

constexpr int kWidth = 480;
constexpr int kHeight = 216; // 21.6 pixels per world unit

const Rgba kRed{1, 0, 0, 1};
const Rgba kGreen{0, 1, 0, 1};
const Rgba kBlue{0, 0, 1, 1};
const Rgba kYellow{1, 1, 0, 1};

// A headless scene with a canvas (one local unit = one pixel) and a software renderer.
struct RenderScene
{
    HeadlessDriver driver{kWidth, kHeight};
    std::unique_ptr<Renderer> renderer;
    SceneObject* canvas = nullptr;

    explicit RenderScene(Renderer::Backend backend = Renderer::Backend::Software)
    {
        std::string error;
        Renderer::Options options;
        options.width = kWidth;
        options.height = kHeight;
        options.backend = backend;
        renderer = Renderer::Create(options, error);
        if (renderer == nullptr)
        {
            ADD_FAILURE() << error;
            return;
        }
        renderer->background = {1, 1, 1, 1};
        canvas = driver.GetScene().CreateObject("canvas");
        canvas->AddComponent<Canvas>();
    }

    // An image of the given pixel size at a world position.
    SceneObject* AddImage(const char* name, Vec2 size, Vec3 world, Rgba color, SceneObject* parent = nullptr)
    {
        SceneObject* o = driver.GetScene().CreateObject(name, parent != nullptr ? parent : canvas);
        o->SetSize(size);
        o->SetPosition(world);
        o->AddComponent<Image>().SetColor(color);
        return o;
    }

    // Where a world point shows, moved by some pixels.
    Vec2 ScreenOf(Vec3 world, Vec2 offsetPixels = {})
    {
        const Vec3 screen = driver.GetEngine().GetService<Camera>().WorldToScreen(world);
        return {screen.x + offsetPixels.x, screen.y + offsetPixels.y};
    }

    std::shared_ptr<Picture> Frame()
    {
        renderer->Draw(driver.GetScene());
        return renderer->ReadPixels();
    }
};

// The colour of the pixel at a screen point (origin bottom-left), as 0xRRGGBB.
std::uint32_t At(const Picture& frame, Vec2 screen)
{
    int x = static_cast<int>(std::floor(screen.x));
    int y = kHeight - 1 - static_cast<int>(std::floor(screen.y));
    return frame.PixelAt(x, y) >> 8;
}

// One reference picture per scene. QEL_UPDATE_GOLDEN=1 writes the reference instead of checking it;
// a few pixels may differ by a step or two of rounding between library builds.
void ExpectMatchesGolden(const Picture& frame, const std::string& name)
{
    std::filesystem::path golden = std::filesystem::path(QEL_TEST_DIR) / "golden" / (name + ".png");
    if (std::getenv("QEL_UPDATE_GOLDEN") != nullptr)
    {
        ASSERT_EQ(IMG_SavePNG(frame.Surface(), golden.c_str()), 0);
        return;
    }
    auto reference = Picture::Load(golden.string());
    ASSERT_NE(reference, nullptr) << golden << " is missing; make it with QEL_UPDATE_GOLDEN=1";
    ASSERT_EQ(reference->Width(), frame.Width());
    ASSERT_EQ(reference->Height(), frame.Height());
    int different = 0;
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x)
        {
            std::uint32_t a = frame.PixelAt(x, y);
            std::uint32_t b = reference->PixelAt(x, y);
            for (int shift = 8; shift < 32; shift += 8)
                if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) >
                    3)
                {
                    ++different;
                    break;
                }
        }
    EXPECT_LE(different, frame.Width() * frame.Height() / 500)
        << name << ": " << different << " pixels differ";
}

// A 40 x 20 sprite: left half red, right half blue, to tell mirrored from plain.
std::shared_ptr<Sprite> HalfAndHalf()
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect left{0, 0, 20, 20};
    SDL_Rect right{20, 0, 20, 20};
    SDL_FillRect(surface, &left, SDL_MapRGBA(surface->format, 255, 0, 0, 255));
    SDL_FillRect(surface, &right, SDL_MapRGBA(surface->format, 0, 0, 255, 255));
    return Sprite::Create(std::make_shared<Picture>(surface));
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
    EXPECT_EQ(s.renderer->Texts().Renders(), 1u);
    s.Frame();
    EXPECT_EQ(s.renderer->Texts().Renders(), 1u);
    text.SetColor({0.5f, 0, 0, 1});
    s.Frame();
    EXPECT_EQ(s.renderer->Texts().Renders(), 2u);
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
