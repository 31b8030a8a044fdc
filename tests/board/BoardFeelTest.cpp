#include "CardBoard.h"

#include "board/Boundary.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "scene/WallTemplate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace QEL;
using namespace Platform;

namespace
{

// Ten cards of the template spawned over a row of three slots between the three walls, as the
// board lays out a long sentence: they must come to rest on the screen and stay there.
TEST(BoardFeelTest, TenCardsSettleOnScreenWithin3SecondsAndNoneLeavesIn30)
{
    CardBoard board;
    HeadlessDriver& driver = board.driver;
    driver.Seed(12);
    for (int i = 0; i < 3; ++i)
    {
        SceneObject* slot = board.Slot({0, 0});
        slot->GetComponent<StandInSlot>()->Init(i, 3);
    }
    for (BoundaryType edge : {BoundaryType::Left, BoundaryType::Right, BoundaryType::Top})
        driver.GetScene()
            .Instantiate(WallTemplate::Make(), board.canvas)
            ->GetComponent<Boundary>()
            ->Draw(edge);
    const Camera& camera = driver.GetEngine().GetService<Camera>();
    std::vector<QELSentenceCard*> cards;
    for (int i = 0; i < 10; ++i)
    {
        const Vec3 at =
            camera.ScreenToWorld(Vec2{240.0f * static_cast<float>(i) + 120.0f, i % 2 == 0 ? 640.0f : 800.0f});
        cards.push_back(board.Card({at.x, at.y}));
    }
    board.Link();

    const float halfW = 1200.0f / 108.0f;
    auto onScreen = [&](QELSentenceCard* c) {
        const Vec2 p = c->GetSnapPoint();
        return std::fabs(p.x) < halfW && std::fabs(p.y) < 5.0f;
    };
    float fastest = 0.0f;
    for (int frame = 0; frame < static_cast<int>(30.0f / CardBoard::Frame); ++frame)
    {
        driver.StepFrame();
        for (QELSentenceCard* c : cards)
            ASSERT_TRUE(onScreen(c)) << "frame " << frame << ": " << c->GetSnapPoint().x << ", "
                                     << c->GetSnapPoint().y;
        if (frame + 1 == static_cast<int>(3.0f / CardBoard::Frame + 0.5f))
        {
            for (QELSentenceCard* c : cards)
            {
                const Vec2 v = CardBoard::Body(c).Velocity();
                fastest = std::max(fastest, std::hypot(v.x, v.y));
            }
        }
    }
    RecordProperty("fastest_at_3s", std::to_string(fastest));
    // Settled: after 3 s no card moves faster than a quarter of a world unit a second.
    EXPECT_LT(fastest, 0.25f);
    EXPECT_GT(fastest, 0.0f);
}

} // namespace
