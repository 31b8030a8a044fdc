/*
 * Drives the loading display through Show and Hide on a headless scene and checks what its scene
 * objects then hold: the fill's width and place, the label's text and which objects are active. A
 * wait runs from the first Show to the next Hide, and the counts kept between them shape what each
 * later Show displays, so the order of calls matters in both tests.
 */
#include "app/LoadingProgress.h"

#include "platform/core/HeadlessDriver.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Text.h"

#include <gtest/gtest.h>

using namespace Platform;

TEST(LoadingProgressTest, TheBarFillsWithThePicturesThatAreReady)
{
    HeadlessDriver driver;
    QEL::LoadingProgress progress(driver.GetScene());
    SceneObject* root = driver.Find("LoadingProgress", true);
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->ActiveSelf()) << "hidden until a wait begins";

    SceneObject* bar = driver.Find("LoadingBar", true);
    SceneObject* fill = driver.Find("LoadingFill", true);
    const float full = bar->Size().x;
    struct Case
    {
        int ready, total;
        float share;
    };
    // A total of zero counts as full, so nothing is divided by zero, and 5 of 4 stops at the bar's
    // width.
    for (Case c : {Case{0, 4, 0.0f}, Case{3, 4, 0.75f}, Case{4, 4, 1.0f}, Case{0, 0, 1.0f}, Case{5, 4, 1.0f}})
    {
        progress.Show(c.ready, c.total);
        EXPECT_TRUE(root->ActiveSelf());
        EXPECT_FLOAT_EQ(fill->Size().x, c.share * full) << c.ready << "/" << c.total;
        // The position is the fill's centre, so it must move as the width changes: at 3 of 4 it
        // sits at -full/8, and taking off half of 0.75 * full gives -full/2.
        EXPECT_FLOAT_EQ(fill->LocalPosition().x - fill->Size().x / 2, -full / 2) << "grows from the left end";
        progress.Hide(); // each case is a wait of its own
    }
    progress.Show(2, 7);
    EXPECT_EQ(driver.Find("LoadingLabel")->GetComponent<Text>()->GetText(), "Loading pictures: 2 of 7");
    progress.Hide();
    EXPECT_FALSE(root->ActiveSelf());
}

// The shell's label is the only one on screen, and within one wait its counts only grow, whatever order
// the picture store reports in.
TEST(LoadingProgressTest, OneLabelWhoseCountsNeverGoBackWithinAWait)
{
    HeadlessDriver driver;
    SceneObject* sceneLabel = driver.GetScene().CreateObject("Loading");
    sceneLabel->AddComponent<Text>().SetText("Loading...");
    QEL::LoadingProgress progress(driver.GetScene());
    auto label = [&] { return driver.Find("LoadingLabel")->GetComponent<Text>()->GetText(); };

    progress.Show(0, 4);
    EXPECT_FALSE(sceneLabel->ActiveSelf()) << "two labels on top of each other";
    EXPECT_EQ(label(), "Loading pictures: 0 of 4");
    progress.Show(3, 5);
    EXPECT_EQ(label(), "Loading pictures: 3 of 5");
    // Neither count drops: 1 is below the 3 shown and 2 below the 5.
    progress.Show(1, 2); // a later, smaller report
    EXPECT_EQ(label(), "Loading pictures: 3 of 5");
    // The ready count is capped at the total.
    progress.Show(7, 5);
    EXPECT_EQ(label(), "Loading pictures: 5 of 5");
    progress.Hide();
    progress.Show(0, 2);
    EXPECT_EQ(label(), "Loading pictures: 0 of 2") << "a new wait counts afresh";
    EXPECT_FALSE(sceneLabel->ActiveSelf());
}
