/*
 * Checks how pointer events and key presses turn into flags on Input and into calls on scene
 * objects. The fixture puts cards under a canvas, and the PressLog on each card writes the calls
 * it receives into one shared log, which the press tests compare whole, so an extra call fails as
 * surely as a missing one. World points become screen points through the driver, whose pointer
 * calls run frames themselves. Later tests set a touch filter that delays, drops or moves presses,
 * and the last one queues keys from another thread.
 */
#include "platform/core/Input.h"

#include "platform/core/Camera.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/graphics/Canvas.h"
#include "platform/physics/BoxCollider2D.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace Platform;

namespace
{

class PressLog : public Component
{
public:
    // Keeps just the address, so the vector has to outlive the component.
    explicit PressLog(std::vector<std::string>* log) : _log(log) {}

    void OnPointerDown(Vec2) override { _log->push_back(Object()->Name() + " down"); }
    void OnPointerUp(Vec2) override { _log->push_back(Object()->Name() + " up"); }

private:
    std::vector<std::string>* _log;
};

// Answers with the priority it was built with, so one class serves all the press behaviours a test
// needs.
class Priority : public Component
{
public:
    explicit Priority(PressPriority p) : _p(p) {}
    PressPriority GetPressPriority() const override { return _p; }

private:
    PressPriority _p;
};

// Cards under a canvas, as the game has them: sizes in pixels, positions in world units.
struct InputFixture : ::testing::Test
{
    // Declared before the driver, so it is destroyed after the scene whose components hold its
    // address.
    std::vector<std::string> log;
    HeadlessDriver driver;
    // Initialised from the driver, so it has to stay below it in the member order.
    SceneObject* canvas = driver.GetScene().CreateObject("canvas");

    InputFixture() { canvas->AddComponent<Canvas>(); }

    // At equal depth a card made later lies in front, so the order of calls to this method decides
    // which card is on top.
    SceneObject* Card(const char* name, Vec3 worldPosition, Vec2 sizePixels)
    {
        SceneObject* o = driver.GetScene().CreateObject(name, canvas);
        o->SetPosition(worldPosition);
        o->AddComponent<BoxCollider2D>().SetSize(sizePixels);
        o->AddComponent<PressLog>(&log);
        return o;
    }
};

} // namespace

TEST_F(InputFixture, PressGoesToTheTopmostColliderAndReleaseToTheSameObject)
{
    Card("back", {0, 0, 0}, {216, 216}); // 2 x 2 world units at 108 px per unit
    Card("front", {0.5f, 0, 0}, {216, 216});
    Card("near", {3, 0, -1}, {216, 216});
    Card("far", {3, 0, 0}, {216, 216}); // drawn later but farther from the camera

    // Back covers x from -1 to 1 and front from -0.5 to 1.5, so 0.2 lies in both and -0.8 in back
    // alone. Near and far both cover 2 to 4, and there depth decides, not the order of creation.
    const Vec2 overlap = driver.ScreenPointOf({0.2f, 0, 0});
    const Vec2 backOnly = driver.ScreenPointOf({-0.8f, 0, 0});
    const Vec2 nearFar = driver.ScreenPointOf({3, 0, 0});
    const Vec2 nowhere = driver.ScreenPointOf({8, 4, 0});

    driver.PointerDown(overlap);
    driver.PointerUp(nowhere); // the release goes to the pressed object wherever it happens
    driver.Tap(backOnly);
    driver.Tap(nearFar);
    driver.Tap(nowhere);
    EXPECT_EQ(log, (std::vector<std::string>{"front down", "front up", "back down", "back up", "near down",
                                             "near up"}));
}

// A card set down and drawn in front gives way to a card in play behind it, and to nothing else: not to
// a plain object (a wall), and not past a plain object drawn over both (a button).
TEST_F(InputFixture, AnObjectThatGivesWayLetsThePressThroughToTheTopmostOneThatGrabs)
{
    using P = Component::PressPriority;
    // Three stacks are built at x = 0, 4 and -4. The cards are 2 units wide, so the stacks do not
    // touch and a tap concerns one of them. Within a stack the last card made is on top.
    auto with = [&](const char* name, float x, P p) {
        SceneObject* o = Card(name, {x, 0, 0}, {216, 216});
        o->AddComponent<Priority>(p);
        return o;
    };
    with("wall", 0, P::Normal);
    with("deep card", 0, P::Grabs);
    with("card", 0, P::Grabs);
    SceneObject* placed = with("placed", 0, P::GivesWay);
    with("lone wall", 4, P::Normal);
    with("lone placed", 4, P::GivesWay);
    with("card under button", -4, P::Grabs);
    with("placed under button", -4, P::GivesWay);
    with("button", -4, P::Normal);

    // Placed is on top but gives way, and the press passes to card, the topmost that grabs, not to
    // deep card or the wall.
    driver.Tap(driver.ScreenPointOf({0, 0, 0}));
    // With no grabbing card below it, lone placed keeps the press itself.
    driver.Tap(driver.ScreenPointOf({4, 0, 0}));
    // The button is on top and does not give way, so the grabbing card two layers down is not
    // considered.
    driver.Tap(driver.ScreenPointOf({-4, 0, 0}));
    placed->GetComponent<Priority>()->SetEnabled(false); // a switched-off component says nothing
    driver.Tap(driver.ScreenPointOf({0, 0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"card down", "card up", "lone placed down", "lone placed up",
                                             "button down", "button up", "placed down", "placed up"}));
}

TEST_F(InputFixture, HitsFollowRotationOffsetAndActivation)
{
    SceneObject* bar = Card("bar", {0, 0, 0}, {432, 54});    // 4 x 0.5 units
    bar->GetComponent<BoxCollider2D>()->SetOffset({216, 0}); // shifted right by 2 units
    // Both points are fixed before the bar turns. Unrotated it covers x from 0 to 4, so the first
    // tap on the right hits.
    const Vec2 right = driver.ScreenPointOf({3.5f, 0, 0});
    const Vec2 up = driver.ScreenPointOf({0, 3.5f, 0});

    driver.Tap(right);
    // The offset turns with the object: the bar now covers y from 0 to 4 and x from -0.25 to 0.25.
    // The right point misses and the upper one hits.
    bar->SetLocalEulerAngles({0, 0, 90});
    driver.Tap(right);
    driver.Tap(up);
    // Switching off the collider or the whole object hides the bar from presses, so two of the
    // five taps are logged.
    bar->GetComponent<BoxCollider2D>()->SetEnabled(false);
    driver.Tap(up);
    bar->GetComponent<BoxCollider2D>()->SetEnabled(true);
    bar->SetActive(false);
    driver.Tap(up);
    EXPECT_EQ(log, (std::vector<std::string>{"bar down", "bar up", "bar down", "bar up"}));
}

TEST_F(InputFixture, PointerStateIsPerFrame)
{
    Input& input = driver.GetInput();
    // Queued events wait for the next frame, which is why both can land in the same one.
    input.QueuePress({10, 20});
    input.QueueRelease({30, 40}); // both in one frame: both flags, position at the last event
    driver.StepFrame();
    EXPECT_TRUE(input.PointerWentDown());
    EXPECT_TRUE(input.PointerWentUp());
    EXPECT_FALSE(input.PointerHeld());
    EXPECT_EQ(input.PointerPosition(), (Vec2{30, 40}));

    // The driver's pointer calls run a frame themselves, so the flags can be read straight after.
    // The move then brings a new frame, which clears the went-down flag but keeps the held state.
    driver.PointerDown({5, 5});
    EXPECT_TRUE(input.PointerWentDown());
    driver.PointerMove({6, 7});
    EXPECT_FALSE(input.PointerWentDown());
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_EQ(input.PointerPosition(), (Vec2{6, 7}));
    driver.PointerUp({6, 7});
    EXPECT_TRUE(input.PointerWentUp());
    driver.StepFrame();
    EXPECT_FALSE(input.PointerWentUp());
}

TEST_F(InputFixture, ReleaseAfterThePressedObjectIsDestroyedGoesNowhere)
{
    SceneObject* card = Card("card", {0, 0, 0}, {216, 216});
    const Vec2 at = driver.ScreenPointOf({0, 0, 0});
    driver.PointerDown(at);
    // Destroying is deferred to the end of a frame, so a step is needed before the pressed object
    // is forgotten.
    driver.GetScene().Destroy(card);
    driver.StepFrame();
    EXPECT_EQ(driver.GetInput().PressedObject(), nullptr);
    driver.PointerUp(at);
    EXPECT_EQ(log, std::vector<std::string>{"card down"});
}

TEST_F(InputFixture, WithAHoldTimeOnlyAPressThatLastsCounts)
{
    Card("card", {0, 0, 0}, {216, 216});
    // The first value is the hold time in seconds, the second the pause after a counted release.
    driver.GetInput().SetTouchFilter({0.5f, 0.0f});
    const Vec2 at = driver.ScreenPointOf({0, 0, 0});

    driver.PointerDown(at);
    driver.AdvanceSeconds(0.3f);
    driver.PointerUp(at);
    EXPECT_TRUE(log.empty()) << "a 0.3 s press is never seen, nor its release";
    EXPECT_FALSE(driver.GetInput().PointerHeld());

    driver.PointerDown(at);
    // No new event arrives here: the press is reported while time passes, once the finger has been
    // down for 0.5 s.
    driver.AdvanceSeconds(0.6f);
    EXPECT_EQ(log, std::vector<std::string>{"card down"});
    EXPECT_TRUE(driver.GetInput().PointerHeld());
    driver.PointerUp(at);
    EXPECT_EQ(log, (std::vector<std::string>{"card down", "card up"}));
}

TEST_F(InputFixture, PressesSoonAfterACountedReleaseAreIgnoredWithTheirRelease)
{
    Card("card", {0, 0, 0}, {216, 216});
    driver.GetInput().SetTouchFilter({0.0f, 1.0f});
    const Vec2 at = driver.ScreenPointOf({0, 0, 0});

    driver.Tap(at);
    driver.AdvanceSeconds(0.5f);
    driver.Tap(at); // a repeat: ignored
    EXPECT_EQ(log, (std::vector<std::string>{"card down", "card up"}));
    // 0.5 + 0.6 = 1.1 s after the first release, so the tap counts. Measured from the ignored
    // repeat it would be 0.6 s, and the tap would be dropped.
    driver.AdvanceSeconds(0.6f); // over a second since the first release, not since the repeat
    driver.Tap(at);
    EXPECT_EQ(log, (std::vector<std::string>{"card down", "card up", "card down", "card up"}));
}

TEST_F(InputFixture, WhenReleaseActivatesTheTouchCountsWhereItIsReleased)
{
    Card("card", {0, 0, 0}, {216, 216});
    // With the third value set, the press is held back until the release, and the object under the
    // release point gets both calls.
    driver.GetInput().SetTouchFilter({0.0f, 0.0f, true});
    const Vec2 on = driver.ScreenPointOf({0, 0, 0});
    const Vec2 off = driver.ScreenPointOf({6, 0, 0});

    driver.PointerDown(on);
    driver.AdvanceSeconds(1.0f);
    EXPECT_TRUE(log.empty());
    driver.PointerMove(off);
    driver.PointerUp(off);
    EXPECT_TRUE(log.empty()) << "slid off before the release: nothing was under it";

    // The reverse slide: the press starts beside the card and still counts, because the release is
    // on it.
    driver.PointerDown(off);
    driver.PointerMove(on);
    // One frame applies the release, so the down and up flags are both read in that same frame.
    driver.GetInput().QueueRelease(on);
    driver.StepFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"card down", "card up"}));
    EXPECT_TRUE(driver.GetInput().PointerWentDown());
    EXPECT_TRUE(driver.GetInput().PointerWentUp());
}

TEST(InputKeysTest, KeysQueuedFromAnotherThreadCountForTheNextFrameOnlyInTheirOrder)
{
    HeadlessDriver driver;
    std::thread host([&driver] {
        driver.GetInput().QueueKey(Key::Tab);
        driver.GetInput().QueueKey(Key::Enter);
        driver.GetInput().QueueKey(Key::Tab);
    });
    // Joining first means the three keys are queued before the frame runs, so they arrive
    // together. The second Tab is kept as a separate press.
    host.join();
    EXPECT_TRUE(driver.GetInput().KeysDown().empty()) << "nothing before the input step";
    driver.StepFrame();
    EXPECT_EQ(driver.GetInput().KeysDown(), (std::vector<Key>{Key::Tab, Key::Enter, Key::Tab}));
    EXPECT_TRUE(driver.GetInput().KeyWentDown(Key::Enter));
    EXPECT_FALSE(driver.GetInput().KeyWentDown(Key::Space));
    driver.StepFrame();
    EXPECT_TRUE(driver.GetInput().KeysDown().empty());
}
