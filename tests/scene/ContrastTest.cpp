#include "layout/QELSettings.h"

#include "cards/Card.h"
#include "cards/CardColor.h"
#include "cards/OutlineFrame.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Text.h"
#include "scene/SentenceCardTemplate.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace QEL;
using namespace Platform;

TEST(ContrastTest, ContrastRatiosOfKnownPairs)
{
    EXPECT_NEAR(CardColor::ContrastRatio({0, 0, 0, 1}, {1, 1, 1, 1}), 21.0f, 0.01f);
    EXPECT_NEAR(CardColor::ContrastRatio({1, 1, 1, 1}, {1, 1, 1, 1}), 1.0f, 0.001f);
    // #777777 on white, the usual example of a grey just below the 4.5 line.
    EXPECT_NEAR(CardColor::ContrastRatio({0x77 / 255.0f, 0x77 / 255.0f, 0x77 / 255.0f, 1}, {1, 1, 1, 1}),
                4.48f, 0.01f);
}

// A caption's text against its background, the background drawn over the lightest and the darkest
// thing that may be behind it: at least 4.5 to 1 either way, and the outline only with high contrast.
TEST(ContrastTest, CaptionsReadAtFourAndAHalfToOneAndHighContrastIsBlackOnSolidWhite)
{
    for (const bool strong : {false, true})
    {
        HeadlessDriver driver{800, 480, 1.0f / 60.0f};
        PlaySettings settings;
        settings.highContrast = strong;
        driver.GetEngine().GetService<QELSettings>().Set(settings);
        SceneObject* canvas = driver.GetScene().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        SceneObject* card = driver.GetScene().Instantiate(SentenceCardTemplate::Make(), canvas, {});
        SceneObject* bg = card->GetComponentInChildren<Card>(true)->Object();
        SceneObject* textBG = nullptr;
        for (SceneObject* child : bg->Children())
            if (child->Name() == "TextBG")
                textBG = child;
        ASSERT_NE(textBG, nullptr);
        const Rgba back = textBG->GetComponent<Image>()->GetColor();
        const Rgba ink = textBG->GetComponentInChildren<Text>(true)->GetColor();
        for (const Rgba behind : {Rgba{1, 1, 1, 1}, Rgba{0, 0, 0, 1}})
            EXPECT_GE(CardColor::ContrastRatio(ink, CardColor::Over(back, behind)), 4.5f) << strong;
        EXPECT_EQ(card->GetComponentInChildren<OutlineFrame>(true) != nullptr, strong);
        if (strong)
        {
            EXPECT_EQ(back.a, 1.0f) << "a solid background";
            EXPECT_NEAR(CardColor::ContrastRatio(ink, back), 21.0f, 0.01f);
        }
    }
}
