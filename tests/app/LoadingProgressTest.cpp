#include "app/LoadingProgress.h"

#include "platform/core/HeadlessDriver.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/graphics/RenderScene.h"
#include "platform/graphics/Text.h"

#include <gtest/gtest.h>

using namespace Platform;

TEST(LoadingProgressTest, TheBarFillsWithThePicturesThatAreReady)
{
    HeadlessDriver driver;
    QEL::LoadingProgress progress(driver.GetEngine());
    Scene& overlay = progress.GetScene();
    SceneObject* root = overlay.Find("LoadingProgress", true);
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(progress.Showing()) << "hidden until a wait begins";

    SceneObject* bar = overlay.Find("LoadingBar", true);
    SceneObject* fill = overlay.Find("LoadingFill", true);
    const float full = bar->Size().x;
    struct Case
    {
        int ready, total;
        float share;
    };
    for (Case c : {Case{0, 4, 0.0f}, Case{3, 4, 0.75f}, Case{4, 4, 1.0f}, Case{0, 0, 1.0f}, Case{5, 4, 1.0f}})
    {
        progress.Show(c.ready, c.total);
        EXPECT_TRUE(root->ActiveSelf());
        EXPECT_FLOAT_EQ(fill->Size().x, c.share * full) << c.ready << "/" << c.total;
        EXPECT_FLOAT_EQ(fill->LocalPosition().x - fill->Size().x / 2, -full / 2) << "grows from the left end";
        progress.Hide(); // each case is a wait of its own
    }
    progress.Show(2, 7);
    EXPECT_EQ(overlay.Find("LoadingLabel")->GetComponent<Text>()->GetText(), "Loading pictures: 2 of 7");
    progress.Hide();
    EXPECT_FALSE(root->ActiveSelf());

    // A screen turned between two waits: the next one is laid out for its new shape.
    const float before = bar->Size().x;
    driver.GetEngine().GetService<Screen>().SetSize(static_cast<int>(before), static_cast<int>(before) * 2);
    progress.Show(1, 2);
    EXPECT_FLOAT_EQ(bar->Size().x, before / 2);
}

// The shell's label is the only one on screen, and within one wait its counts only grow, whatever order
// the picture store reports in. The game's own label is put away once the frame that waited is over,
// never from inside it.
TEST(LoadingProgressTest, OneLabelWhoseCountsNeverGoBackWithinAWait)
{
    HeadlessDriver driver;
    SceneObject* sceneLabel = driver.GetScene().CreateObject("Loading");
    sceneLabel->AddComponent<Text>().SetText("Loading...");
    QEL::LoadingProgress progress(driver.GetEngine());
    auto label = [&] { return progress.GetScene().Find("LoadingLabel")->GetComponent<Text>()->GetText(); };

    progress.Hide();
    EXPECT_TRUE(sceneLabel->ActiveSelf()) << "no wait, nothing put away";
    progress.Show(0, 4);
    EXPECT_TRUE(sceneLabel->ActiveSelf()) << "the game's scene was changed inside its frame";
    EXPECT_EQ(label(), "Loading pictures: 0 of 4");
    progress.Show(3, 5);
    EXPECT_EQ(label(), "Loading pictures: 3 of 5");
    progress.Show(1, 2); // a later, smaller report
    EXPECT_EQ(label(), "Loading pictures: 3 of 5");
    progress.Show(7, 5);
    EXPECT_EQ(label(), "Loading pictures: 5 of 5");
    progress.Hide();
    EXPECT_FALSE(sceneLabel->ActiveSelf()) << "two labels, one after the other";
    progress.Show(0, 2);
    EXPECT_EQ(label(), "Loading pictures: 0 of 2") << "a new wait counts afresh";
    EXPECT_FALSE(sceneLabel->ActiveSelf());
}

// What the shell draws during a wait is the label and the bar alone: the game's scene, half way through
// its frame, is not drawn (it had shown through the whole wait).
TEST(LoadingProgressTest, TheWaitDrawsTheOverlayAloneNotTheGame)
{
    Testing::RenderScene rs;
    ASSERT_NE(rs.renderer, nullptr);
    const std::size_t gameObjects = rs.driver.GetScene().ObjectCount();
    rs.AddImage("game", {Testing::kWidth, Testing::kHeight}, {0, 0, 0}, Testing::kRed);
    QEL::LoadingProgress progress(rs.driver.GetEngine());
    EXPECT_EQ(rs.driver.GetScene().ObjectCount(), gameObjects + 1) << "nothing of the overlay in the game";

    progress.Show(1, 2);
    rs.renderer->Draw(progress.GetScene());
    std::shared_ptr<Picture> frame = rs.renderer->ReadPixels();
    ASSERT_NE(frame, nullptr);
    int red = 0;
    for (int y = 0; y < frame->Height(); ++y)
        for (int x = 0; x < frame->Width(); ++x)
            red += (frame->PixelAt(x, y) >> 8) == 0xff0000 ? 1 : 0;
    EXPECT_EQ(red, 0);
    const float barLeft = Testing::kWidth * 0.25f;
    const float barY = Testing::kHeight * 0.5f;
    EXPECT_NE(Testing::At(*frame, {barLeft + 10, barY}), 0xffffffu) << "the filled half of the bar";
    EXPECT_NE(Testing::At(*frame, {barLeft + 10, barY}), Testing::At(*frame, {barLeft * 3 - 10, barY}))
        << "filled and empty halves alike";
}
