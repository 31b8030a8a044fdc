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
    for (Case c : {Case{0, 4, 0.0f}, Case{3, 4, 0.75f}, Case{4, 4, 1.0f}, Case{0, 0, 1.0f}, Case{5, 4, 1.0f}})
    {
        progress.Show(c.ready, c.total);
        EXPECT_TRUE(root->ActiveSelf());
        EXPECT_FLOAT_EQ(fill->Size().x, c.share * full) << c.ready << "/" << c.total;
        EXPECT_FLOAT_EQ(fill->LocalPosition().x - fill->Size().x / 2, -full / 2) << "grows from the left end";
    }
    progress.Show(2, 7);
    EXPECT_EQ(driver.Find("LoadingLabel")->GetComponent<Text>()->GetText(), "Loading pictures: 2 of 7");
    progress.Hide();
    EXPECT_FALSE(root->ActiveSelf());
}
