#pragma once

// A small headless scene for renderer tests, with the helpers that read its frames.
#include "platform/core/Camera.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/Renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace Platform::Testing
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
    std::string error; // why there is no renderer
    SceneObject* canvas = nullptr;

    explicit RenderScene(Renderer::Backend backend = Renderer::Backend::Software,
                         bool quadsAsTriangles = false)
    {
        Renderer::Options options;
        options.width = kWidth;
        options.height = kHeight;
        options.backend = backend;
        options.quadsAsTriangles = quadsAsTriangles;
        renderer = Renderer::Create(options, error);
        if (renderer == nullptr)
        {
            // The software renderer works everywhere; a GPU one may be missing (tests skip then).
            if (backend == Renderer::Backend::Software)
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
inline std::uint32_t At(const Picture& frame, Vec2 screen)
{
    int x = static_cast<int>(std::floor(screen.x));
    int y = kHeight - 1 - static_cast<int>(std::floor(screen.y));
    return frame.PixelAt(x, y) >> 8;
}

// One reference picture per scene. QEL_UPDATE_GOLDEN=1 writes the reference instead of checking it;
// a few pixels may differ by a step or two of rounding between library builds.
inline void ExpectMatchesGolden(const Picture& frame, const std::string& name)
{
    std::filesystem::path golden = std::filesystem::path(QEL_TEST_DIR) / "golden" / (name + ".png");
    if (std::getenv("QEL_UPDATE_GOLDEN") != nullptr)
    {
        ASSERT_TRUE(frame.SavePng(golden.string()));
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

} // namespace Platform::Testing
