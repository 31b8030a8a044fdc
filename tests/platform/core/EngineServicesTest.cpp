#include "platform/base/Log.h"
#include "platform/base/LogCapture.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Screen.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Resources.h"
#include "platform/net/DataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

using namespace Platform;

// The screen, camera, data folder and resources belong to one engine: two engines side by side
// each see only their own, and a canvas or a press in one follows only its own screen and camera.
TEST(EngineServicesTest, TwoEnginesKeepTheirOwnScreenCameraDataFolderAndResources)
{
    HeadlessDriver big(2400, 1080);
    HeadlessDriver small(1200, 540);
    Engine& a = big.GetEngine();
    Engine& b = small.GetEngine();

    b.GetService<Camera>().position = {3, 1, -10};
    a.GetService<DataFolder>().SetPath("/data/a");
    b.GetService<DataFolder>().SetPath("/data/b");
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "qel-no-resources";
    b.GetService<Resources>().SetRoot(empty.string());

    EXPECT_EQ(a.GetService<Screen>().Width(), 2400);
    EXPECT_EQ(b.GetService<Screen>().Width(), 1200);
    EXPECT_EQ(a.GetService<Camera>().position, (Vec3{0, 0, -10}));
    EXPECT_FLOAT_EQ(a.GetService<Camera>().PixelsPerUnit(), 108.0f);
    EXPECT_FLOAT_EQ(b.GetService<Camera>().PixelsPerUnit(), 54.0f);
    EXPECT_EQ(a.GetService<Camera>().WorldToScreen(Vec2{3, 1}), (Vec2{1200 + 324, 540 + 108}));
    EXPECT_EQ(b.GetService<Camera>().WorldToScreen(Vec2{3, 1}), (Vec2{600, 270}));
    EXPECT_EQ(a.GetService<DataFolder>().Path(), "/data/a");
    EXPECT_EQ(b.GetService<DataFolder>().Path(), "/data/b");
    EXPECT_EQ(a.GetService<Resources>().Root(), Resources::DefaultRoot());
    EXPECT_NE(a.GetService<Resources>().LoadSprite("Icons/refresh"), nullptr);
    EXPECT_EQ(b.GetService<Resources>().LoadSprite("Icons/refresh"), nullptr);

    // A canvas scales to its own engine's pixels; its local units are that screen's pixels.
    SceneObject* canvasA = big.GetScene().CreateObject("canvas");
    const Canvas& layerA = canvasA->AddComponent<Canvas>();
    SceneObject* canvasB = small.GetScene().CreateObject("canvas");
    const Canvas& layerB = canvasB->AddComponent<Canvas>();
    EXPECT_FLOAT_EQ(canvasA->LocalScale().x, 1.0f / 108.0f);
    EXPECT_FLOAT_EQ(canvasB->LocalScale().x, 1.0f / 54.0f);
    EXPECT_EQ(layerA.ScreenToLocal({0, 0}), (Vec3{-1200, -540, 0}));
    EXPECT_EQ(layerB.ScreenToLocal({0, 0}), (Vec3{-600, -270, 0}));

    // Resizing one screen leaves the other engine's layout alone.
    b.GetService<Screen>().SetSize(600, 270);
    big.StepFrame();
    small.StepFrame();
    EXPECT_FLOAT_EQ(canvasA->LocalScale().x, 1.0f / 108.0f);
    EXPECT_FLOAT_EQ(canvasB->LocalScale().x, 1.0f / 27.0f);
}

namespace
{

// Logs its name at Awake, at each Update and from a delayed call.
class Chatter : public Component
{
public:
    void Awake() override { Log::Debug(Object()->Name() + " awake"); }
    void Update() override
    {
        Log::Debug(Object()->Name() + " update");
        GetScene().DelayedCalls().Add(
            this, [this] { Log::Warning(Object()->Name() + " later"); }, 0.0f);
    }
};

} // namespace

// Each engine's lines go to its own log while it runs, whatever the order of their frames; a line
// logged outside both, or by an engine without a sink of its own, goes to the process's log.
TEST(EngineServicesTest, TwoEnginesKeepTheirOwnLogLines)
{
    LogCapture process;
    HeadlessDriver a;
    HeadlessDriver b;
    HeadlessDriver quiet; // no sink of its own
    std::vector<std::string> linesA;
    std::vector<std::string> linesB;
    a.GetEngine().GetService<EngineLog>().SetSink(
        [&](Log::Level, std::string_view line) { linesA.emplace_back(line); });
    b.GetEngine().GetService<EngineLog>().SetSink(
        [&](Log::Level, std::string_view line) { linesB.emplace_back(line); });
    a.GetScene().CreateObject("a")->AddComponent<Chatter>();
    b.GetScene().CreateObject("b")->AddComponent<Chatter>();
    quiet.GetScene().CreateObject("q")->AddComponent<Chatter>();
    for (int i = 0; i < 2; ++i)
    {
        b.StepFrame();
        a.StepFrame();
        quiet.StepFrame();
    }
    Log::Debug("outside");

    auto only = [](const std::vector<std::string>& lines, char who) {
        for (const std::string& line : lines)
            if (line.front() != who)
                return false;
        return true;
    };
    EXPECT_TRUE(only(linesA, 'a'));
    EXPECT_TRUE(only(linesB, 'b'));
    EXPECT_EQ(linesA.front(), "a awake");
    EXPECT_EQ(linesA.size(), linesB.size());
    EXPECT_GE(linesA.size(), 4u) << "awake, two updates, a delayed call";
    EXPECT_TRUE(process.Contains("q update"));
    EXPECT_TRUE(process.Contains("outside"));
    EXPECT_FALSE(process.Contains("a update"));
}
