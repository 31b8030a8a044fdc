/*
 * Runs frames without a display through HeadlessDriver and checks the starting state of a new
 * driver, frame counting and a timed drag. The drag test puts a Follower on a card under a canvas:
 * pointer events set its grab offset, then its Update moves the card and records the pointer. The
 * recorded points, held time and final position show how Drag spreads its line over frames.
 */
#include "platform/core/HeadlessDriver.h"

#include "platform/core/Camera.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/graphics/Canvas.h"
#include "platform/physics/BoxCollider2D.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Platform;

namespace
{

// Follows the pointer while pressed, as a draggable card does: local position = pointer - grab offset.
class Follower : public Component
{
public:
    std::vector<Vec2> path;
    double pressedAt = 0;
    double heldFor = 0;

    void OnPointerDown(Vec2 p) override
    {
        // Keeping the offset from the press stops the card from jumping so that its centre sits
        // under the pointer. Both values are canvas pixels.
        _grab = p - Object()->LocalPosition().XY();
        _dragging = true;
        pressedAt = GetEngine().GetClock().RealTimeSinceStartup();
    }
    void OnPointerUp(Vec2) override
    {
        _dragging = false;
        heldFor = GetEngine().GetClock().RealTimeSinceStartup() - pressedAt;
    }

protected:
    void Update() override
    {
        if (_dragging)
        {
            const Vec2 m = GetEngine().GetInput().PointerPosition();
            Object()->SetLocalPosition({m.x - _grab.x, m.y - _grab.y, 0});
            path.push_back(m);
        }
    }

private:
    Vec2 _grab;
    bool _dragging = false;
};

} // namespace

TEST(HeadlessDriverTest, StartsWithTheDefaultScreenAndACleanCamera)
{
    HeadlessDriver moved;
    moved.GetEngine().GetService<Camera>().position = {3, 3, -10};
    HeadlessDriver driver;
    EXPECT_EQ(driver.GetEngine().GetService<Screen>().Width(), 2400);
    EXPECT_EQ(driver.GetEngine().GetService<Screen>().Height(), 1080);
    EXPECT_EQ(driver.GetEngine().GetService<Camera>().position, (Vec3{0, 0, -10}));
    // One second is 60 frames of 1/60 s. A time shorter than one frame still runs one.
    EXPECT_EQ(driver.AdvanceSeconds(1.0f), 60);
    EXPECT_EQ(driver.AdvanceSeconds(0.001f), 1);
}

TEST(HeadlessDriverTest, DragMovesAnObjectAlongTheLineOverTheGivenTime)
{
    HeadlessDriver driver;
    SceneObject* canvas = driver.GetScene().CreateObject("canvas");
    const Canvas& layer = canvas->AddComponent<Canvas>();
    SceneObject* card = driver.GetScene().CreateObject("card", canvas);
    // The centre is 20 px left of the press point, well inside the 200 px collider.
    card->SetLocalPosition(layer.ScreenToLocal({600, 540}));
    card->AddComponent<BoxCollider2D>().SetSize({200, 200});
    Follower& follower = card->AddComponent<Follower>();

    driver.Drag({620, 540}, {1820, 840}, 0.5f);

    ASSERT_EQ(follower.path.size(), 30u); // a press frame, 29 moves; the release frame no longer drags
    EXPECT_EQ(follower.path.front(), (Vec2{620, 540}));
    // 0.5 s is 30 steps, so index 15 is halfway along x: 620 + 600 = 1220.
    EXPECT_NEAR(follower.path[15].x, 620 + 1200 * 15 / 30.0f, 1e-3f);
    EXPECT_NEAR(follower.heldFor, 0.5, 1e-6);
    // The card kept its grab offset (20 px left of the pointer) up to the last dragged point.
    const Vec3 screen = driver.GetEngine().GetService<Camera>().WorldToScreen(card->Position());
    // The last dragged point is step 29 of 30: x = 620 + 1160 = 1780, y = 540 + 290 = 830.
    EXPECT_NEAR(screen.x, 1780 - 20, 1e-2f);
    EXPECT_NEAR(screen.y, 830, 1e-2f);
    EXPECT_EQ(driver.Find("card"), card);
    card->SetActive(false);
    EXPECT_EQ(driver.Find("card"), nullptr);
    EXPECT_EQ(driver.Find("card", true), card);
}
