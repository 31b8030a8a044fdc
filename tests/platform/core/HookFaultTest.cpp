#include "platform/base/LogCapture.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tween.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Platform;

namespace
{

// Throws from the one way in it is armed for; counts its frame ticks.
class Bomb : public Component
{
public:
    explicit Bomb(std::string armed) : _armed(std::move(armed)) {}
    int updates = 0;

    bool HitTest(Vec2) const override { return true; }
    void OnPointerDown(Vec2) override { Blow("OnPointerDown"); }
    void OnPointerUp(Vec2) override { Blow("OnPointerUp"); }

    Routine Ticking()
    {
        co_await NextFrame();
        Blow("routine");
    }

protected:
    void Awake() override { Blow("Awake"); }
    void OnEnable() override { Blow("OnEnable"); }
    void Start() override
    {
        Blow("Start");
        if (_armed == "routine")
            StartRoutine(Ticking());
        if (_armed == "delayed call")
            Invoke([this] { Blow("delayed call"); }, 0.0f);
        if (_armed == "tween")
            Tween::Move(Object(), {1, 0, 0}, 0.0f).OnComplete([this] { Blow("tween"); });
    }
    void Update() override
    {
        ++updates;
        Blow("Update");
    }
    void FixedUpdate() override { Blow("FixedUpdate"); }
    void LateUpdate() override { Blow("LateUpdate"); }
    void OnDisable() override { Blow("OnDisable"); }
    void OnDestroy() override { Blow("OnDestroy"); }

private:
    void Blow(const std::string& hook)
    {
        if (hook == _armed)
            throw std::runtime_error("boom in " + hook);
    }
    std::string _armed;
};

class Ticker : public Component
{
public:
    int updates = 0;

protected:
    void Update() override { ++updates; }
};

} // namespace

// Whatever way into a component throws, the error is logged with the object's path, the component's
// type and the message, the frames go on, the rest of the scene still ticks, and the component is
// disabled (no more Update), except where it was going anyway.
TEST(HookFaultTest, AnExceptionFromAnyHookIsLoggedAndTheFrameGoesOn)
{
    struct Case
    {
        std::string armed;
        const char* named; // how the log names the way in
        bool disabled;     // the component is left disabled
    };
    const Case cases[] = {
        {"Awake", "Awake", true},
        {"OnEnable", "OnEnable", true},
        {"Start", "Start", true},
        {"Update", "Update", true},
        {"FixedUpdate", "FixedUpdate", true},
        {"LateUpdate", "LateUpdate", true},
        {"OnPointerDown", "OnPointerDown", true},
        {"routine", "a routine", true},
        {"delayed call", "a delayed call", true},
        {"tween", "a tween's handler", false}, // a tween belongs to its object, not to one component
        {"OnDisable", "OnDisable", false},     // made inactive on purpose
        {"OnDestroy", "OnDestroy", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.armed);
        LogCapture log;
        {
            HeadlessDriver driver;
            Scene& scene = driver.GetScene();
            SceneObject* board = scene.CreateObject("board");
            SceneObject* object = scene.CreateObject("bomb", board);
            auto& ticker = scene.CreateObject("ticker")->AddComponent<Ticker>();
            auto& bomb = object->AddComponent<Bomb>(c.armed);
            ASSERT_NO_THROW({
                driver.StepFrames(3);
                driver.Tap({100, 100});
                if (c.armed == "OnDisable")
                    object->SetActive(false);
                if (c.armed == "OnDestroy")
                    scene.Destroy(board);
                driver.StepFrames(3);
            });
            EXPECT_EQ(ticker.updates, 8);
            const std::vector<std::string> errors = log.Lines(Log::Level::Error);
            ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0]);
            const std::string& line = errors[0];
            if (c.armed == "tween")
                EXPECT_EQ(line, "error: a tween's handler on \"board/bomb\" threw: boom in tween");
            else
                EXPECT_EQ(line.find("error: " + std::string(c.named) +
                                    " of (anonymous namespace)::Bomb on \"board/bomb\" threw: boom in " +
                                    c.armed),
                          0u)
                    << line;
            if (c.disabled)
            {
                EXPECT_NE(line.find("; that component is disabled"), std::string::npos);
                EXPECT_FALSE(bomb.Enabled());
                EXPECT_LE(bomb.updates, 4); // none after the fault
                EXPECT_EQ(scene.Routines().Count(), 0u);
            }
            if (c.armed == "Update")
            {
                EXPECT_EQ(bomb.updates, 1);
            }
        }
    }
}

// A scene's teardown still runs every OnDestroy, and one that throws is said, not swallowed.
TEST(HookFaultTest, AThrowingHookAtTeardownIsLoggedAndTheOthersStillRun)
{
    struct Counts : Component
    {
        int* destroyed = nullptr;
        void OnDestroy() override { ++*destroyed; }
    };
    int destroyed = 0;
    LogCapture log;
    {
        HeadlessDriver driver;
        driver.GetScene().CreateObject("first")->AddComponent<Counts>().destroyed = &destroyed;
        driver.GetScene().CreateObject("bad")->AddComponent<Bomb>("OnDestroy");
        driver.GetScene().CreateObject("last")->AddComponent<Counts>().destroyed = &destroyed;
        driver.StepFrame();
    }
    EXPECT_EQ(destroyed, 2);
    const std::vector<std::string> errors = log.Lines(Log::Level::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("OnDestroy of (anonymous namespace)::Bomb on \"bad\" threw: boom in OnDestroy"),
              std::string::npos)
        << errors[0];
}
