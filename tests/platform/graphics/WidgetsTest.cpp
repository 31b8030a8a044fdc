/*
 * Drives buttons with simulated pointer input, and loads, makes and decodes pictures. The button
 * cases send presses and releases through a HeadlessDriver and read from a list of calls which
 * listeners ran and in what order. The picture cases check that icons are shared, that sprite
 * sizes follow from pixels per unit, and that bytes which are no supported picture give null
 * instead of an error.
 */
#include "platform/core/HeadlessDriver.h"
#include "platform/graphics/Button.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/Resources.h"
#include "platform/graphics/Sprite.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Platform;

namespace
{

// A 200 x 100 pixel button centred on the screen point (600, 300) of a 2400 x 1080 screen.
struct ButtonScene
{
    // Declared first, because members are initialised in this order and the canvas is made in the
    // driver's scene.
    HeadlessDriver driver;
    SceneObject* canvas = driver.GetScene().CreateObject("canvas");
    SceneObject* object = nullptr;
    Button* button = nullptr;
    std::vector<std::string> calls;

    // The listeners capture this, so a ButtonScene must stay where it was built. The button covers
    // x 500 to 700 and y 250 to 350 on the screen, the ranges that the points in the tests rely
    // on.
    ButtonScene()
    {
        const Canvas& layer = canvas->AddComponent<Canvas>();
        object = driver.GetScene().CreateObject("button", canvas);
        object->SetSize({200.0f, 100.0f});
        // The place is given in screen pixels and turned into the canvas's own coordinates, which
        // needs the Canvas component added first.
        object->SetLocalPosition(layer.ScreenToLocal({600.0f, 300.0f}));
        object->AddComponent<Image>();
        button = &object->AddComponent<Button>();
        button->AddClickListener([this] { calls.push_back("first"); });
        button->AddClickListener([this] { calls.push_back("second"); });
    }
};

} // namespace

TEST(Button, PressAndReleaseOnTheButtonClicks)
{
    ButtonScene s;
    s.driver.Tap({650.0f, 340.0f});
    EXPECT_EQ(s.calls, (std::vector<std::string>{"first", "second"}));
}

TEST(Button, PressOrReleaseElsewhereDoesNotClick)
{
    struct Case
    {
        const char* what;
        Vec2 down;
        Vec2 up;
    };
    // Each row breaks one condition: 800 is right of the edge at 700, 360 is beyond the edge at
    // 350, and (701, 351) misses both edges by one pixel.
    for (Case c :
         {Case{"released outside", {600, 300}, {800, 300}}, Case{"pressed outside", {600, 360}, {600, 300}},
          Case{"just past the corner", {701, 351}, {701, 351}}})
    {
        ButtonScene s;
        s.driver.PointerDown(c.down);
        s.driver.PointerUp(c.up);
        EXPECT_TRUE(s.calls.empty()) << c.what;
    }
}

TEST(Button, DragOffAndBackStillClicksAndInactiveButtonsDoNot)
{
    ButtonScene s;
    // The pointer moves while held, but both ends lie on the button, so it is one click and each
    // of the two listeners runs once.
    s.driver.Drag({600, 300}, {560, 320}, 0.2f);
    EXPECT_EQ(s.calls.size(), 2u);

    s.calls.clear();
    s.button->interactable = false;
    s.driver.Tap({600, 300});
    s.object->SetActive(false);
    // Switched on again, so that only the inactive object can stop the second tap.
    s.button->interactable = true;
    s.driver.Tap({600, 300});
    EXPECT_TRUE(s.calls.empty());
}

TEST(Button, ListenerMayDestroyTheButton)
{
    ButtonScene s;
    // Added last, so the two recording listeners have run by the time the object is destroyed.
    // Their count of 2 shows that neither was skipped or run again.
    s.button->AddClickListener([&s] { s.driver.GetScene().Destroy(s.object); });
    s.driver.Tap({600, 300});
    s.driver.StepFrame();
    EXPECT_EQ(s.driver.Find("button"), nullptr);
    EXPECT_EQ(s.calls.size(), 2u);
}

TEST(Resources, IconsLoadAsCentredSpritesAndMissingOnesGiveNone)
{
    Engine engine;
    Resources& resources = engine.GetService<Resources>();
    for (const char* path : {"Icons/refresh", "Icons/back", "Icons/settings"})
    {
        auto sprite = resources.LoadSprite(path);
        ASSERT_NE(sprite, nullptr) << path;
        EXPECT_EQ(sprite->Width(), 256);
        EXPECT_EQ(sprite->Height(), 256);
        EXPECT_EQ(sprite->Pivot(), (Vec2{0.5f, 0.5f}));
        // Compares pointers: a second load of the same path must return the same sprite object.
        EXPECT_EQ(resources.LoadSprite(path), sprite) << "shared, not loaded again";
        // The disc is opaque at the centre ring and the corners are clear.
        EXPECT_EQ(sprite->GetPicture()->PixelAt(0, 0) & 0xff, 0u);
        // The lowest byte of a pixel is its alpha, 0xff for opaque.
        EXPECT_EQ(sprite->GetPicture()->PixelAt(128, 8) & 0xff, 0xffu);
    }
    EXPECT_EQ(resources.LoadSprite("Icons/none"), nullptr);
    EXPECT_EQ(resources.LoadSprite("Icons"), nullptr) << "a folder is no picture";
}

TEST(Sprite, WholePictureWithPixelsPerUnitAsGiven)
{
    auto picture = Picture::Filled(64, 32, 0xff0000ffu);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->PixelAt(10, 10), 0xff0000ffu);
    auto sprite = Sprite::Create(picture, 32.0f);
    // 64 / 32 = 2 units wide and 32 / 32 = 1 high.
    EXPECT_EQ(sprite->SizeInUnits(), (Vec2{2.0f, 1.0f}));
    EXPECT_EQ(Sprite::Create(nullptr), nullptr);

    const char junk[] = "not a picture";
    EXPECT_EQ(Picture::Decode(junk, sizeof junk), nullptr);
    EXPECT_EQ(Picture::Decode(nullptr, 0), nullptr);
}

TEST(Picture, DecodesOnlyTheFormatItsFirstBytesName)
{
    // The decoder library reads many more formats, each by its own guess at the bytes; pictures from
    // the network are PNG, JPEG or BMP, so nothing else is decoded, whatever a guess would say.
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">)"
                            R"(<rect width="8" height="8" fill="red"/></svg>)";
    // Starts with FF D8 FF, as a JPEG does, so a look at the first bytes lets it through; decoding
    // must then fail as JPEG and not fall back to the SVG behind it.
    const std::string jpegThenSvg = std::string("\xFF\xD8\xFF\xC3\xFF;G\rG\r\n\x1a", 12) + svg;
    for (const std::string& bytes : {svg, jpegThenSvg})
        EXPECT_EQ(Picture::Decode(bytes.data(), bytes.size()), nullptr) << bytes;

    // The formats it knows still decode, BMP among them.
    auto red = Picture::Filled(3, 2, 0xff0000ffu);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
    // One copy is enough because a row of 3 * 4 = 12 bytes needs no padding. RGBA32 names the byte
    // order in memory, whatever the machine's endianness.
    std::memcpy(surface->pixels, red->Pixels(), 3 * 2 * 4);
    std::vector<char> bmp(4096);
    SDL_RWops* out = SDL_RWFromMem(bmp.data(), static_cast<int>(bmp.size()));
    // The 0 leaves the stream open, since its position afterwards tells how many bytes were
    // written. The buffer is cut to that length before decoding.
    SDL_SaveBMP_RW(surface, out, 0);
    bmp.resize(static_cast<size_t>(SDL_RWtell(out)));
    SDL_RWclose(out);
    SDL_FreeSurface(surface);
    auto decoded = Picture::Decode(bmp.data(), bmp.size());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->Width(), 3);
    EXPECT_EQ(decoded->PixelAt(2, 1), 0xff0000ffu);
}
