#include "platform/graphics/ColorTween.h"

#include "platform/core/HeadlessDriver.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Text.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace
{

// Frames of 1/8 s, so tween steps land on exact fractions.
struct ColorTweenFixture : ::testing::Test
{
    HeadlessDriver driver{2400, 1080, 0.125f};
    SceneObject* object = driver.GetScene().CreateObject("card");
    Image* image = &object->AddComponent<Image>();
    Text* text = &object->AddComponent<Text>();
};

} // namespace

TEST_F(ColorTweenFixture, ColourStartsFromTheColourAfterTheDelayAndLandsOnTheTarget)
{
    image->SetColor({1, 1, 1, 1});
    const Rgba target{0.3f, 0.6f, 0.1f, 0.7f};
    ColorTween::Color(image, target, 0.25f).Delay(0.25f);
    driver.StepFrame();
    image->SetColor({0.5f, 0, 0, 1}); // set by code during the delay: the tween starts from here
    driver.StepFrames(2);
    EXPECT_NEAR(image->GetColor().r, 0.4f, 1e-5f);
    EXPECT_NEAR(image->GetColor().g, 0.3f, 1e-5f);
    EXPECT_NEAR(image->GetColor().a, 0.85f, 1e-5f);
    driver.StepFrame();
    EXPECT_EQ(image->GetColor(), target);
}

TEST_F(ColorTweenFixture, FadeMovesTheAlphaAloneOfImagesAndTexts)
{
    image->SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    text->SetColor({0.1f, 0.1f, 0.1f, 0.0f});
    ColorTween::Fade(image, 0.0f, 0.25f);
    ColorTween::Fade(text, 1.0f, 0.25f).Loops(2, LoopType::PingPong);
    driver.StepFrame();
    image->SetColor({0.9f, 0.9f, 0.9f, image->GetColor().a}); // another tint meanwhile is kept
    EXPECT_NEAR(text->GetColor().a, 0.5f, 1e-5f);
    driver.StepFrame();
    EXPECT_EQ(image->GetColor(), (Rgba{0.9f, 0.9f, 0.9f, 0.0f}));
    EXPECT_EQ(text->GetColor(), (Rgba{0.1f, 0.1f, 0.1f, 1.0f}));
    driver.StepFrames(2);
    EXPECT_EQ(text->GetColor(), (Rgba{0.1f, 0.1f, 0.1f, 0.0f})); // back where it began
}

TEST_F(ColorTweenFixture, TweenEndsSilentlyWithTheWidgetsObject)
{
    bool completed = false;
    const Tween fade = ColorTween::Fade(text, 0.0f, 1.0f).OnComplete([&] { completed = true; });
    ColorTween::Color(image, {0, 0, 0, 1}, 1.0f);
    driver.StepFrame();
    driver.GetScene().Destroy(object);
    driver.StepFrames(10); // the widgets are freed: a step that reached them would be caught here
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(completed);
    EXPECT_EQ(driver.GetScene().Tweens().ActiveCount(), 0u);
}
