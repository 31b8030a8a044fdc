/*
 * Checks the forces between charged cards and slots, attachment by dragging, the return of cards
 * from beyond the screen and the geometry of the walls. The force tests share one pattern: create
 * and link the objects, let the float phase pass, put the cards at exact places, step a frame and
 * read LastForce. DragTest adds a slot, a card assigned to it and a record of attach callbacks, so
 * its tests can follow a pointer drag through to attachment or release.
 */
#include "CardBoard.h"

#include "board/Boundary.h"
#include "cards/Draggable.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider2D.h"
#include "scene/WallTemplate.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace QEL;
using namespace Platform;

namespace
{

class AttractionTest : public ::testing::Test
{
protected:
    CardBoard board;
    // Refers into board, so it must be declared after it.
    HeadlessDriver& driver = board.driver;
};

TEST_F(AttractionTest, FreeCardsPushEachOtherByTheInverseSquareLawUpTo12)
{
    struct Case
    {
        float distance;
        float force; // on the right-hand card, along +x
    };
    // With both charges at 0.1 the force is 0.1 * 0.1 / r²: at distance 2 that is 0.01 / 4 =
    // 0.0025. At 12 it still acts, at 13 it is exactly zero.
    for (Case c :
         {Case{2.0f, 0.0025f}, Case{3.0f, 0.01f / 9.0f}, Case{12.0f, 0.01f / 144.0f}, Case{13.0f, 0.0f}})
    {
        // A new board for each distance, so no speed or place carries over from the case before.
        CardBoard b;
        QELSentenceCard* left = b.Card({-4, 2});
        QELSentenceCard* right = b.Card({4, 2});
        for (QELSentenceCard* card : {left, right})
            CardBoard::Mov(card).SetCharge(0.1f);
        b.Link();
        b.PastFloatPhase();
        // The cards were created 8 apart and are moved only now, so the force read below belongs
        // to this distance. Equal heights leave no y part.
        CardBoard::Put(left, {-c.distance / 2, 2});
        CardBoard::Put(right, {c.distance / 2, 2});
        b.driver.StepFrame();
        SCOPED_TRACE(c.distance);
        EXPECT_NEAR(CardBoard::Mov(right).LastForce().x, c.force, 1e-7f);
        EXPECT_NEAR(CardBoard::Mov(left).LastForce().x, -c.force, 1e-7f);
        EXPECT_FLOAT_EQ(CardBoard::Mov(right).LastForce().y, 0.0f);

        // Box2D turns the force into speed in the next step, against the drag of 10.
        b.driver.StepFrame();
        const float mass = CardBoard::Body(right).Mass();
        // Box2D damps by dividing the new speed by 1 + step * drag. With a drag of 10 and a step
        // of 0.02 s that is the 1.2 here.
        EXPECT_NEAR(CardBoard::Body(right).Velocity().x, c.force / mass * CardBoard::Frame / 1.2f, 1e-9f);
        EXPECT_FLOAT_EQ(CardBoard::Body(right).LinearDrag(), 10.0f);
    }
}

TEST_F(AttractionTest, TwoCardsSpawnedAtOnePointStayFinite)
{
    QELSentenceCard* a = board.Card({0, 2});
    QELSentenceCard* b = board.Card({0, 2});
    board.Link();
    board.PastFloatPhase();
    CardBoard::Put(a, {1, 1});
    CardBoard::Put(b, {1, 1});
    // Called directly, before a physics step can part the cards. At distance zero the law would
    // divide by zero and there is no direction to push in, so the force has to be exactly zero.
    CardBoard::Mov(a).ApplyForce();
    EXPECT_EQ(CardBoard::Mov(a).LastForce(), (Vec2{0, 0}));
    driver.AdvanceSeconds(2.0f);
    for (QELSentenceCard* card : {a, b})
    {
        const Vec3 p = card->Object()->Position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        // The limits are the screen's half width, 1200 / 108 = 11.11, rounded up a little, and its
        // half height of 5.
        EXPECT_LT(std::fabs(p.x), 11.2f);
        EXPECT_LT(std::fabs(p.y), 5.0f);
    }
    EXPECT_GT(CardBoard::Distance(a->GetSnapPoint(), b->GetSnapPoint()), 1.0f); // Box2D parted them
}

class DragTest : public AttractionTest
{
protected:
    void SetUp() override
    {
        slot = board.Slot({0, -3});
        card = board.Card({-6, 2});
        board.Link();
        card->SetSlot(slot);
        // Each call is recorded rather than a flag set, so a second attachment would show up in
        // the size.
        card->SetOnAttach([this](SceneObject* s, SceneObject* c) { attaches.push_back({s, c}); });
        board.PastFloatPhase();
        // Puts the card back at its start after the float phase. From here the slot is about 7.8
        // away, well outside the attach distance of 3.
        CardBoard::Put(card, {-6, 2});
        driver.StepFrame();
    }

    Vec2 Screen(Vec2 world) { return board.ScreenPoint(world); }
    void DragTo(Vec2 to, int steps = 20) { board.DragCard(card, to, steps); }

    SceneObject* slot = nullptr;
    QELSentenceCard* card = nullptr;
    std::vector<std::pair<SceneObject*, SceneObject*>> attaches;
};

TEST_F(DragTest, DraggedWithin3OfItsSlotItAttachesOnceAndGlidesOntoTheSnapPoint)
{
    // The end point is 2.8 above the slot at y = -3, just inside the limit of 3.
    DragTo({0, -0.2f}, 30);
    ASSERT_EQ(attaches.size(), 1u);
    EXPECT_EQ(attaches[0].first, slot);
    EXPECT_EQ(attaches[0].second, card->Object());
    EXPECT_TRUE(card->Selected());
    EXPECT_TRUE(CardBoard::Mov(card).IsAttached());
    EXPECT_FALSE(card->Object()->GetComponent<Draggable>()->Enable());

    // In-expo: barely under way at half time, on the snap point at 0.1 s.
    EXPECT_GT(CardBoard::Distance(card->GetSnapPoint(), {0, -3}), 2.5f);
    // An in-expo ease has covered about 2^(10(t - 1)) of the way at fraction t, some 3% at one
    // half, so nearly all of the 2.8 is still ahead.
    driver.AdvanceSeconds(0.04f);
    EXPECT_GT(CardBoard::Distance(card->GetSnapPoint(), {0, -3}), 2.0f);
    driver.AdvanceSeconds(0.06f);
    EXPECT_LT(CardBoard::Distance(card->GetSnapPoint(), {0, -3}), 0.01f);

    // Moving on pulls nothing along, and a release after attachment sounds no cue.
    for (int i = 0; i < 20; ++i)
        driver.PointerMove(Screen({static_cast<float>(i) * 0.2f, 2}));
    driver.PointerUp(Screen({4, 2}));
    EXPECT_FALSE(board.OopsPlayed());
    driver.AdvanceSeconds(3.0f);
    EXPECT_LT(CardBoard::Distance(card->GetSnapPoint(), {0, -3}), 0.01f);
    EXPECT_EQ(attaches.size(), 1u);

    // A fresh press does not pick it up again.
    DragTo({5, 3});
    EXPECT_LT(CardBoard::Distance(card->GetSnapPoint(), {0, -3}), 0.01f);
}

TEST_F(DragTest, DraggedAt5ItIsPulledByTwiceTheLawAndReleasedEarlyItSaysOops)
{
    DragTo({0, 2});
    driver.StepFrame();
    // The pull moves the card away from the pointer's target, so the expected force is worked out
    // from where the card really is.
    const Vec2 p = card->GetSnapPoint();
    const Vec2 delta = p - Vec2{0, -3};
    const float r = std::hypot(delta.x, delta.y);
    ASSERT_NEAR(r, 5.0f, 0.05f);
    const float f = SentenceCardTemplate::Charge * 0.1f / (r * r);
    // The minus sign turns the vector from slot to card into a pull towards the slot. Straight
    // above at distance 5, x is near 0 and y near -2 * Charge * 0.1 / 25.
    EXPECT_NEAR(CardBoard::Mov(card).LastForce().x, -2.0f * f * delta.x / r, 1e-5f);
    EXPECT_NEAR(CardBoard::Mov(card).LastForce().y, -2.0f * f * delta.y / r, 1e-5f);
    EXPECT_TRUE(attaches.empty());

    driver.PointerUp(Screen(p));
    EXPECT_TRUE(board.OopsPlayed());

    // Let go at the same place, the slot only pushes it by the law.
    CardBoard::Put(card, {0, 2});
    driver.StepFrame();
    // Same size as before without the factor of two, and positive: undragged, the card is pushed
    // up and away from the slot.
    EXPECT_NEAR(CardBoard::Mov(card).LastForce().y, SentenceCardTemplate::Charge * 0.1f / 25.0f, 1e-5f);
    EXPECT_TRUE(attaches.empty());
}

TEST_F(DragTest, NotDraggedItDoesNotAttachEvenOnTopOfItsSlot)
{
    // Only 1 from the slot, far inside the attach distance, so just the missing drag can keep the
    // card free.
    CardBoard::Put(card, {0, -2});
    driver.AdvanceSeconds(0.5f);
    EXPECT_TRUE(attaches.empty());
    EXPECT_FALSE(card->Selected());
    EXPECT_GT(CardBoard::Mov(card).LastForce().y, 0.0f);
}

TEST_F(AttractionTest, ScreenReEntry)
{
    struct Case
    {
        float charge;
        Vec2 from;
        Vec2 to;
    };
    // Half of 2400 px at 108 px to the world unit, about 11.11. The height of 1080 px gives edges
    // at y = 5 and -5, so each starting point below lies half a unit outside.
    const float right = 1200.0f / 108.0f;
    // Past the top or bottom a card keeps its x and comes back at y 1.5 or 0.5. Past a side, the
    // one with charge 0.1 stays where it is, while the one with charge 20 returns to x 1.5 or 0.5.
    for (Case c : {Case{0.1f, {0, 5.5f}, {0, 1.5f}}, Case{0.1f, {2, -5.5f}, {2, 0.5f}},
                   Case{0.1f, {right + 0.5f, 0}, {right + 0.5f, 0}},
                   Case{0.1f, {-right - 0.5f, 0}, {-right - 0.5f, 0}},
                   Case{20.0f, {right + 0.5f, 0}, {1.5f, 0}}, Case{20.0f, {-right - 0.5f, 0}, {0.5f, 0}}})
    {
        CardBoard b;
        QELSentenceCard* card = b.Card({0, 0});
        CardBoard::Mov(card).SetCharge(c.charge);
        b.PastFloatPhase();
        CardBoard::Put(card, c.from);
        b.driver.StepFrame();
        SCOPED_TRACE(testing::Message() << c.charge << " at " << c.from.x << ", " << c.from.y);
        EXPECT_NEAR(card->GetSnapPoint().x, c.to.x, 1e-4f);
        EXPECT_NEAR(card->GetSnapPoint().y, c.to.y, 1e-4f);
    }
}

TEST_F(AttractionTest, WallsFromTheScreenSize)
{
    struct Case
    {
        BoundaryType edge;
        const char* name;
        Vec2 size;
        Vec2 screenPoint;
    };
    const Camera& camera = driver.GetEngine().GetService<Camera>();
    // The side walls are 648 px tall around y = 810, so they span 486 to 1134: from just below
    // mid-screen to beyond the top. In world units the centre is (810 - 540) / 108 = 2.5.
    for (Case c : {Case{BoundaryType::Top, "BTop", {2400, 10}, {1200, 1080}},
                   Case{BoundaryType::Left, "BLeft", {10, 648}, {0, 810}},
                   Case{BoundaryType::Right, "BRight", {10, 648}, {2400, 810}}})
    {
        SceneObject* wall = driver.GetScene().Instantiate(WallTemplate::Make(), board.canvas);
        wall->GetComponent<Boundary>()->Draw(c.edge);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wall->Name(), c.name);
        EXPECT_EQ(wall->Size(), c.size);
        const Vec3 at = camera.ScreenToWorld(c.screenPoint);
        EXPECT_NEAR(wall->Position().x, at.x, 1e-4f);
        EXPECT_NEAR(wall->Position().y, at.y, 1e-4f);
        EXPECT_EQ(wall->GetComponent<BoxCollider2D>()->Size(), c.size);
        EXPECT_EQ(wall->GetComponent<BoxCollider2D>()->Offset(), (Vec2{0, 0}));
    }
    EXPECT_NEAR(camera.ScreenToWorld(Vec2{0, 810}).y, 2.5f, 1e-5f);

    // The bottom edge is the exception: Draw leaves the object's place and size alone and gives it
    // no edge name, but still fits the collider to the object. The offset of 3, 3 is set first so
    // that its reset to zero can be seen.
    SceneObject* bottom = driver.GetScene().Instantiate(WallTemplate::Make(), board.canvas, {1, -4, 0});
    bottom->GetComponent<BoxCollider2D>()->SetOffset({3, 3});
    bottom->SetSize({300, 20});
    bottom->GetComponent<Boundary>()->Draw(BoundaryType::Bottom);
    EXPECT_EQ(bottom->Name(), "Wall");
    EXPECT_NEAR(bottom->Position().y, -4.0f, 1e-5f);
    EXPECT_EQ(bottom->GetComponent<BoxCollider2D>()->Size(), (Vec2{300, 20}));
    EXPECT_EQ(bottom->GetComponent<BoxCollider2D>()->Offset(), (Vec2{0, 0}));
}

} // namespace
