#include "platform/graphics/ScratchCover.h"

#include "RenderScene.h"

#include "platform/graphics/Sprite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace Platform;
using namespace Platform::Testing;

namespace
{

const Rgba kWhite{1, 1, 1, 1};

// A 40 x 20 cover picture, yellow on the left and blue on the right, to tell its placing.
std::shared_ptr<Sprite> Foil()
{
    auto picture = std::make_shared<Picture>(40, 20, std::vector<std::uint8_t>{});
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            picture->SetPixel(x, y, x < 20 ? 0xffff00ffu : 0x0000ffffu);
    return Sprite::Create(picture);
}

// A 200 x 120 red card at the world origin with a green 80 x 80 picture in its middle, under a
// scratch cover of foil.
struct ScratchCard
{
    RenderScene s;
    SceneObject* card = nullptr;
    ScratchCover* cover = nullptr;
    Vec2 centre = s.ScreenOf({0, 0, 0});

    explicit ScratchCard(Renderer::Backend backend = Renderer::Backend::Software) : s(backend)
    {
        if (s.renderer == nullptr)
            return;
        card = s.AddImage("card", {200, 120}, {0, 0, 0}, kRed);
        s.AddImage("picture", {80, 80}, {0, 0, 0}, kGreen, card);
        cover = &card->AddComponent<ScratchCover>();
        cover->SetSprite(Foil());
        cover->SetColor(kWhite);
    }

    Vec2 At(float dx, float dy) const { return {centre.x + dx, centre.y + dy}; }
};

// Channels within a few steps: a GPU renderer may round otherwise than the software one.
bool Near(std::uint32_t a, std::uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > 6)
            return false;
    return true;
}

// Stamps in two frames (the second only adds to what the first made), then Reset().
void ExpectStampsUncoverTheCard(ScratchCard& c, bool exact)
{
    auto expect = [&](const Picture& frame, Vec2 point, std::uint32_t colour, const char* what) {
        std::uint32_t got = Testing::At(frame, point);
        if (exact)
            EXPECT_EQ(got, colour) << what;
        else
            EXPECT_TRUE(Near(got, colour)) << what << ": " << std::hex << got;
    };
    auto whole = c.s.Frame();
    ASSERT_NE(whole, nullptr);
    expect(*whole, c.At(10, 0), 0x0000ffu, "covered: the foil's blue half");
    expect(*whole, c.At(-60, 0), 0xffff00u, "covered: the foil's yellow half");

    ASSERT_TRUE(c.cover->Stamp(c.At(0, 0), 20));
    auto first = c.s.Frame();
    expect(*first, c.At(0, 0), 0x00ff00u, "the picture beneath shows through the stamp");
    expect(*first, c.At(-14, 0), 0x00ff00u, "inside the disc");
    expect(*first, c.At(30, 0), 0x0000ffu, "past the disc the foil stays");
    expect(*first, c.At(-70, 30), 0xffff00u, "not stamped yet");

    ASSERT_TRUE(c.cover->Stamp(c.At(-70, 30), 15));
    auto second = c.s.Frame();
    expect(*second, c.At(-70, 30), 0xff0000u, "the card beneath the second stamp");
    expect(*second, c.At(0, 0), 0x00ff00u, "the first stamp still uncovered");
    expect(*second, c.At(-40, -40), 0xffff00u, "between the stamps");
    if (exact)
        ExpectMatchesGolden(*second, "scratch");

    c.cover->Reset();
    auto again = c.s.Frame();
    expect(*again, c.At(10, 0), 0x0000ffu, "covered again after Reset");
    expect(*again, c.At(-70, 30), 0xffff00u, "covered again after Reset");
}

} // namespace

TEST(ScratchCover, StampsShowTheCardBeneathSoftware)
{
    ScratchCard c;
    ASSERT_NE(c.s.renderer, nullptr);
    ExpectStampsUncoverTheCard(c, true);
}

TEST(ScratchCover, StampsShowTheCardBeneathOpenGles)
{
    ScratchCard c(Renderer::Backend::Gles2);
    if (c.s.renderer == nullptr)
        GTEST_SKIP() << "no OpenGL ES 2 renderer here: " << c.s.error;
    ExpectStampsUncoverTheCard(c, false);
}

// A stamp stays on the card where it was made: moving and turning the card takes the hole along.
TEST(ScratchCover, StampsMoveAndTurnWithTheCard)
{
    ScratchCard c;
    ASSERT_NE(c.s.renderer, nullptr);
    ASSERT_TRUE(c.cover->Stamp(c.At(60, 0), 15));
    c.card->SetPosition({2, 1, 0});
    c.card->SetLocalEulerAngles({0, 0, 90});
    auto frame = c.s.Frame();
    Vec2 moved = c.s.ScreenOf({2, 1, 0});
    EXPECT_EQ(Testing::At(*frame, {moved.x, moved.y + 60}), 0xff0000u) << "local +x now points up";
    EXPECT_EQ(Testing::At(*frame, {moved.x + 80, moved.y}), 0xffffffu) << "off the turned card";

    // Stamped on the turned card, the hole lands under the pointer.
    ASSERT_TRUE(c.cover->Stamp({moved.x - 50, moved.y}, 8));
    frame = c.s.Frame();
    EXPECT_EQ(Testing::At(*frame, {moved.x - 50, moved.y}), 0xff0000u);
}

// After the driver lost its render targets, the cover is made again with every stamp so far.
TEST(ScratchCover, StampsSurviveLostRenderTargets)
{
    ScratchCard c;
    ASSERT_NE(c.s.renderer, nullptr);
    ASSERT_TRUE(c.cover->Stamp(c.At(0, 0), 20));
    c.s.Frame();
    c.s.renderer->ForgetTargets();
    ASSERT_TRUE(c.cover->Stamp(c.At(-70, 30), 15));
    auto frame = c.s.Frame();
    EXPECT_EQ(Testing::At(*frame, c.At(0, 0)), 0x00ff00u);
    EXPECT_EQ(Testing::At(*frame, c.At(-70, 30)), 0xff0000u);
    EXPECT_EQ(Testing::At(*frame, c.At(30, 0)), 0x0000ffu);
}

// One frame's rub from the left of the card to the right: the whole path is open, not just its ends.
TEST(ScratchCover, AStampedLineLeavesNoGaps)
{
    ScratchCard c;
    ASSERT_NE(c.s.renderer, nullptr);
    c.cover->StampLine(c.At(-80, 45), c.At(80, 45), 10);
    auto frame = c.s.Frame();
    int open = 0;
    for (int dx = -80; dx <= 80; ++dx)
        open += Testing::At(*frame, c.At(static_cast<float>(dx), 45)) == 0xff0000u ? 1 : 0;
    EXPECT_EQ(open, 161);
    EXPECT_EQ(Testing::At(*frame, c.At(20, 45 + 14)), 0x0000ffu) << "the path is as wide as the discs";
}

TEST(ScratchCover, UncoveredFractionCountsTheRectangle)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<Vec2, float>> stamps; // offsets from the centre (pixels), radius
        float fraction;
        float tolerance;
    };
    const std::vector<Case> cases{
        {"nothing stamped", {}, 0.0f, 0.0f},
        {"one disc of radius 40", {{{0, 0}, 40}}, 3.14159f * 40 * 40 / (200 * 120), 0.02f},
        {"the same place twice counts once",
         {{{0, 0}, 40}, {{0, 0}, 40}},
         3.14159f * 40 * 40 / (200 * 120),
         0.02f},
        {"half a disc at the edge", {{{100, 0}, 40}}, 3.14159f * 40 * 40 / 2 / (200 * 120), 0.02f},
        {"beside the card", {{{400, 0}, 40}}, 0.0f, 0.0f},
        {"all of it", {{{0, 0}, 500}}, 1.0f, 0.0f},
    };
    for (const Case& k : cases)
    {
        ScratchCard c;
        ASSERT_NE(c.s.renderer, nullptr);
        for (const auto& [offset, radius] : k.stamps)
            c.cover->Stamp(c.At(offset.x, offset.y), radius);
        EXPECT_NEAR(c.cover->UncoveredFraction(), k.fraction, k.tolerance) << k.what;
        c.cover->Reset();
        EXPECT_EQ(c.cover->UncoveredFraction(), 0.0f) << k.what << ", then Reset";
    }
}

TEST(ScratchCover, AnEdgeOnCoverTakesNoStamp)
{
    ScratchCard c;
    ASSERT_NE(c.s.renderer, nullptr);
    c.card->SetLocalEulerAngles({0, 90, 0});
    EXPECT_FALSE(c.cover->Stamp(c.At(0, 0), 20));
    EXPECT_TRUE(c.cover->Mask().Discs().empty());
}
