/*
 * Rubs the reward screen's cover with a simulated pointer and checks when it comes off, what shows
 * beneath and when the done button appears. Reward builds the screen by hand, inactive, so a test
 * calls Show before it rubs; the last test takes the scene's template instead. Layout and counting
 * run on a plain headless driver, while the colour tests read pixels from rendered frames. Rubbed
 * frames add up over presses until the next Show, so the length of every rub decides the outcome.
 */
#include "flow/QELScratch.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Button.h"
#include "platform/graphics/RenderScene.h"
#include "platform/graphics/ScratchCover.h"
#include "platform/graphics/Text.h"
#include "scene/FlowTemplates.h"

#include <gtest/gtest.h>

using namespace QEL;
using namespace Platform::Testing;

namespace
{

// The reward screen as the scene holds it: a red card beneath a white cover, a done button and
// the three text lines, under the canvas of a headless driver.
struct Reward
{
    // The component is added last because its definition carries pointers to the finished parts.
    // The objects belong to the driver's scene and are not freed here, so the driver must outlive
    // this struct.
    Reward(Platform::HeadlessDriver& driver, Platform::SceneObject* canvas)
    {
        Platform::Scene& scene = driver.GetScene();
        root = scene.CreateObject("Scratch", canvas);
        root->SetActive(false);
        QELScratchDef parts;
        parts.innerCard = scene.CreateObject("Inner", root);
        parts.innerCard->AddComponent<Platform::Image>().SetColor(kRed);
        parts.frontImage = scene.CreateObject("Front", root);
        parts.frontImage->AddComponent<Platform::ScratchCover>().SetColor({1, 1, 1, 1});
        parts.initScratch = scene.CreateObject("InitScratch", root);
        parts.doneButton = scene.CreateObject("Done", root);
        parts.doneButton->AddComponent<Platform::Button>();
        parts.messageText = &scene.CreateObject("Message", root)->AddComponent<Platform::Text>();
        parts.topText = &scene.CreateObject("Top", root)->AddComponent<Platform::Text>();
        parts.bottomText = &scene.CreateObject("Bottom", root)->AddComponent<Platform::Text>();
        scratch = &root->AddComponent<QELScratch>(parts);
    }

    // Presses, then holds for `frames` frames, the last of which releases.
    static void Rub(Platform::HeadlessDriver& driver, Platform::Vec2 from, Platform::Vec2 to, int frames)
    {
        driver.PointerDown(from);
        for (int i = 1; i < frames; ++i)
        {
            // For 21 frames, i runs from 1 to 20 and the release at the end point is the 21st. The
            // press itself is not counted, which is why StampedFrames matches the number passed
            // in.
            const float t = static_cast<float>(i) / static_cast<float>(frames);
            driver.PointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        driver.PointerUp(to);
    }

    Platform::SceneObject* root = nullptr;
    QELScratch* scratch = nullptr;
};

} // namespace

TEST(QELScratchTest, LaysOutTheScreenFromTheDimensions)
{
    Platform::HeadlessDriver driver(2400, 1080);
    Reward r(driver, nullptr);
    r.scratch->Show();
    EXPECT_EQ(r.scratch->_messageText->GetText(), "You got all correct!");
    // The expected sizes hold for a 2400 by 1080 screen: 108 is a tenth of its height and 1440 is
    // six tenths of its width. Another driver size needs other numbers.
    EXPECT_FLOAT_EQ(r.scratch->_messageText->FontSize(), 108.0f);
    EXPECT_EQ(r.scratch->_innerCard->Size(), (Platform::Vec2{1440, 720}));
    EXPECT_FALSE(r.scratch->_doneButton->ActiveSelf());
    EXPECT_TRUE(r.scratch->_frontImage->ActiveSelf());
}

// The count of rubbed frames takes the cover off at the release after more than twenty, over all
// presses since Show; once off, nothing more is counted.
TEST(QELScratchTest, ScratchesOffAfterMoreThanTwentyFrames)
{
    struct Case
    {
        std::vector<int> presses; // frames held per press
        int stamped;
        bool scratched;
    };
    // 20 and 21 are the two sides of the limit. With 12 and 12 neither press is enough alone, but
    // the sum of 24 is. With 30 and 5 the cover stays until the release, so all 30 count, and the
    // second press adds nothing.
    const Case cases[] = {
        {{10}, 10, false}, {{20}, 20, false}, {{21}, 21, true}, {{12, 12}, 24, true}, {{30, 5}, 30, true},
    };
    for (const Case& c : cases)
    {
        Platform::HeadlessDriver driver(2400, 1080);
        Reward r(driver, nullptr);
        r.scratch->Show();
        int doneClicks = 0;
        r.scratch->OnScratchDone = [&] { ++doneClicks; };
        for (size_t i = 0; i < c.presses.size(); ++i)
        {
            Reward::Rub(driver, {1000, 500}, {1400, 600}, c.presses[i]);
            // Only the 12 and 12 case gets here; in the 30 and 5 case the first press has already
            // taken the cover off.
            if (i == 0 && c.presses.size() == 2 && c.presses[0] < 21)
            {
                EXPECT_FALSE(r.scratch->IsScratched());
            }
        }
        EXPECT_EQ(r.scratch->StampedFrames(), c.stamped) << c.presses.size();
        EXPECT_EQ(r.scratch->IsScratched(), c.scratched);
        EXPECT_EQ(r.scratch->_doneButton->ActiveSelf(), c.scratched);
        EXPECT_EQ(r.scratch->_frontImage->ActiveSelf(), !c.scratched);
        if (!c.scratched)
            continue;
        // Shown again: a fresh count, and one listener however often it was shown.
        doneClicks = 0;
        r.scratch->Show();
        r.scratch->Show();
        EXPECT_EQ(r.scratch->StampedFrames(), 0);
        EXPECT_FALSE(r.scratch->IsScratched());
        Reward::Rub(driver, {1000, 500}, {1400, 600}, 21);
        // Show has run three times by now, so a listener added at each would give 3 clicks instead
        // of 1.
        r.scratch->_doneButton->GetComponent<Platform::Button>()->Click();
        EXPECT_EQ(doneClicks, 1);
    }
}

TEST(QELScratchTest, RubbingUncoversTheCardBeneath)
{
    RenderScene s;
    ASSERT_NE(s.renderer, nullptr);
    Reward r(s.driver, s.canvas);
    r.scratch->Show();
    const Platform::Vec2 centre = s.ScreenOf({0, 0, 0});
    const Platform::Vec2 off = s.ScreenOf({0, 0, 0}, {0, 50});
    auto before = s.Frame();
    EXPECT_EQ(At(*before, centre), 0xffffffu) << "covered";

    // A short rub across the middle: the card shows along the path only.
    Reward::Rub(s.driver, s.ScreenOf({0, 0, 0}, {-80, 0}), s.ScreenOf({0, 0, 0}, {80, 0}), 8);
    auto rubbed = s.Frame();
    EXPECT_EQ(At(*rubbed, centre), 0xff0000u) << "the card beneath shows where rubbed";
    EXPECT_EQ(At(*rubbed, off), 0xffffffu) << "still covered beside the path";
    EXPECT_FALSE(r.scratch->IsScratched());

    // The 8 frames from before and these 20 make 28, so this release takes the whole cover off.
    // Neither rub would do it alone, since exactly 20 is not enough.
    Reward::Rub(s.driver, s.ScreenOf({0, 0, 0}, {-80, 30}), s.ScreenOf({0, 0, 0}, {80, 30}), 20);
    auto off2 = s.Frame();
    EXPECT_TRUE(r.scratch->IsScratched());
    EXPECT_EQ(At(*off2, off), 0xff0000u) << "the cover is gone";
}

// The scene's own reward screen: its foil comes off where rubbed and shows the gold card.
TEST(QELScratchTest, TheSceneTemplateUncoversItsCard)
{
    RenderScene s;
    ASSERT_NE(s.renderer, nullptr);
    Platform::SceneObject* root = s.driver.GetScene().Instantiate(FlowTemplates::Scratch(), s.canvas);
    auto* scratch = root->GetComponent<QELScratch>();
    scratch->Show();
    // Compares a pixel packed as 0xRRGGBB with a colour in the range 0 to 1, allowing 2 per
    // channel for rounding. A channel of 0.5 becomes 127, so 125 to 129 pass. Alpha is ignored.
    auto near = [](std::uint32_t got, Platform::Rgba want) {
        const float channels[] = {want.r, want.g, want.b};
        for (int i = 0; i < 3; ++i)
        {
            const int value = static_cast<int>((got >> (16 - 8 * i)) & 0xff);
            if (std::abs(value - static_cast<int>(channels[i] * 255.0f)) > 2)
                return false;
        }
        return true;
    };
    const Platform::Vec2 centre = s.ScreenOf({0, 0, 0});
    EXPECT_TRUE(near(At(*s.Frame(), centre), FlowTemplates::CoverColor));
    // Six frames are far below the limit, so the card's colour at the centre comes from the
    // rubbing itself and not from the cover being removed.
    Reward::Rub(s.driver, s.ScreenOf({0, 0, 0}, {-60, 0}), s.ScreenOf({0, 0, 0}, {60, 0}), 6);
    EXPECT_TRUE(near(At(*s.Frame(), centre), FlowTemplates::CardColor)) << std::hex << At(*s.Frame(), centre);
}
