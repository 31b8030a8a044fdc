#include "flow/QELKeyFocus.h"

#include "board/QELFloatingBlocks.h"
#include "cards/Card.h"
#include "cards/QELIconButton.h"
#include "cards/QELSentenceCard.h"
#include "flow/QELPlayArea.h"
#include "flow/QELScratch.h"
#include "media/CardImage.h"
#include "media/QELHelper.h"
#include "platform/core/Camera.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/SceneObject.h"
#include "platform/host/HostBridge.h"
#include "platform/net/DataFolder.h"
#include "scene/GameScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace QEL;
using namespace Platform;
using Kind = QELKeyFocus::Target::Kind;

namespace
{

// The whole game scene on a copy of the demo with a settings file, played through keys only.
class KeyPlayTest : public ::testing::Test
{
protected:
    ~KeyPlayTest() override
    {
        HostBridge::SetDesktopHost(nullptr);
        std::filesystem::remove_all(dir);
    }

    void Start(const std::string& settings)
    {
        driver.Seed(4); // the same topics and conversations whatever ran before: one of them asks
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        for (const char* part : {"content", "images"})
            std::filesystem::copy(std::filesystem::path(QEL_SOURCE_DIR) / "demo" / part, dir / part,
                                  std::filesystem::copy_options::recursive);
        std::ofstream(dir / "settings.json") << settings;
        HostBridge::SetDesktopHost(
            [this](const std::string&, const std::string&, const std::string& m) { messages.push_back(m); });
        driver.GetEngine().GetService<DataFolder>().SetPath(dir.string());
        parts = GameScene::Build(driver.GetScene());
        board = parts.playArea->GetComponent<QELFloatingBlocks>();
        focus = parts.focus;
        driver.StepFrame();
        driver.AdvanceSeconds(1.2f);
    }

    // What a player means to take next: the right option where one is attracted, else the first
    // card, else the send; on the reward its cover, then its done button. Null: nothing yet.
    SceneObject* Wanted() const
    {
        const std::vector<QELKeyFocus::Target> targets = focus->Targets();
        const QELKeyFocus::Target* pick = nullptr;
        for (const QELKeyFocus::Target& t : targets)
        {
            if (t.kind == Kind::Card && pick == nullptr)
                pick = &t;
            if (t.kind == Kind::Card && IsRight(t.object))
                return t.object;
        }
        if (pick != nullptr)
            return pick->object;
        for (const QELKeyFocus::Target& t : targets)
            if (t.kind == Kind::Send || t.kind == Kind::Uncover ||
                (t.kind == Kind::Button && t.object == parts.scratch->_doneButton))
                return t.object;
        return nullptr;
    }
    bool IsRight(const SceneObject* visual) const
    {
        for (IQELCard* c : board->GetSentenceCards())
        {
            auto* card = dynamic_cast<QELSentenceCard*>(c);
            if (card->GetCard()->Object() == visual)
                return board->PhraseOf(card) != nullptr && board->PhraseOf(card)->IsCorrectChoice();
        }
        return false;
    }
    int Logged() const
    {
        int n = 0;
        for (const std::string& m : messages)
            n += m.rfind(R"({"Action": "LogContent")", 0) == 0 ? 1 : 0;
        return n;
    }
    // The ring's four bars lie just outside the focused object's drawn rectangle, one on each side.
    void ExpectRingAround(const SceneObject* o)
    {
        const Vec2 half = o->Size() * 0.5f;
        const Vec2 lo = driver.ScreenPointOf(o->TransformPoint({-half.x, -half.y, 0}));
        const Vec2 hi = driver.ScreenPointOf(o->TransformPoint({half.x, half.y, 0}));
        auto at = [this](int bar) {
            return driver.ScreenPointOf(focus->_edges[static_cast<size_t>(bar)]->Position());
        };
        EXPECT_GT(at(0).y, hi.y);
        EXPECT_LT(at(1).y, lo.y);
        EXPECT_LT(at(2).x, lo.x);
        EXPECT_GT(at(3).x, hi.x);
        EXPECT_LT(at(3).x - at(2).x, 1.5f * (hi.x - lo.x) + 60.0f) << "close around it, not the screen";
    }

    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qel-key-play-" + std::to_string(::getpid()));
    std::vector<std::string> messages;
    HeadlessDriver driver{2400, 1080, 1.0f / 60.0f};
    GameScene::Parts parts;
    QELFloatingBlocks* board = nullptr;
    QELKeyFocus* focus = nullptr;
};

// The player takes what they mean: by Tab to it and Enter, or, scanning, by waiting for the focus
// to come round and pressing the one switch (Space). A demo conversation from the top-level picker
// down through topics to its end, and the reward if it comes.
class WholeConversation : public KeyPlayTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(WholeConversation, IsPlayedWithKeysAlone)
{
    const bool scan = GetParam();
    Start(scan ? R"({"scan": true, "scanInterval": 0.5})" : "{}");
    EXPECT_EQ(focus->RingShown(), scan) << "without scanning the ring waits for a key";

    int takes = 0;
    bool rewarded = false;
    bool uncovered = false; // the cover was taken off by a key
    const double until = driver.GetClock().Time() + 1800.0;
    // Conversations until one has earned the reward (not every one asks a question) and it is done.
    auto over = [&] {
        const bool settled = !parts.scratch->Object()->ActiveInHierarchy();
        return settled && ((rewarded && parts.playArea->Ended() > 0) || parts.playArea->Ended() >= 4);
    };
    while (!over() || (driver.AdvanceSeconds(1.5f), !over()))
    {
        ASSERT_LT(driver.GetClock().Time(), until) << "stuck after " << takes << " takes";
        SceneObject* wanted = Wanted();
        if (wanted == nullptr)
        {
            driver.AdvanceSeconds(0.25f);
            continue;
        }
        if (scan)
        {
            // Wait for the focus to come round: never longer than one sweep of every target.
            const float sweep = 0.5f * static_cast<float>(focus->Targets().size() + 1);
            ASSERT_TRUE(driver.StepUntil([&] { return focus->Focused() == wanted; }, sweep));
            driver.PressKey(Key::Space);
        }
        else
        {
            for (int i = 0; i < 20 && focus->Focused() != wanted; ++i)
                driver.PressKey(Key::Tab);
            ASSERT_EQ(focus->Focused(), wanted);
            // The ring waits for the first key, then surrounds the focused target.
            const bool keyed = takes > 0 || focus->Targets().front().object != wanted;
            ASSERT_EQ(focus->RingShown(), keyed);
            if (keyed)
                ExpectRingAround(focus->Focused());
            driver.PressKey(Key::Enter);
        }
        ++takes;
        rewarded = rewarded || parts.scratch->Object()->ActiveInHierarchy();
        uncovered = uncovered || parts.scratch->IsScratched();
        driver.AdvanceSeconds(board->IsReady() ? 0.2f : 1.0f);
    }
    EXPECT_GE(parts.playArea->Ended(), 1);
    EXPECT_EQ(uncovered, rewarded);
    EXPECT_TRUE(rewarded) << "every first pick was right";
    EXPECT_GE(Logged(), 2) << "at least a topic and the conversation were taken";
    EXPECT_NE(std::find(messages.begin(), messages.end(), QELHelper::StartMessage), messages.end());
    int spoken = 0;
    for (const std::string& m : messages)
        spoken += m.rfind(R"({"Action": "Speak")", 0) == 0 ? 1 : 0;
    EXPECT_GE(spoken, takes / 2);
}

INSTANTIATE_TEST_SUITE_P(KeysAndScan, WholeConversation, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "Scanning" : "Keyboard";
                         });

TEST_F(KeyPlayTest, TheFocusCyclesOverCardsAndButtonsBothWaysAndEnterTakesAButton)
{
    Start("{}");
    const std::vector<QELKeyFocus::Target> targets = focus->Targets();
    ASSERT_GE(targets.size(), 3u);
    EXPECT_EQ(targets.front().kind, Kind::Card);
    EXPECT_EQ(targets[targets.size() - 2].object, parts.playArea->SettingsButton()->_icon);
    EXPECT_EQ(targets.back().object, parts.playArea->RefreshButton()->_icon);
    EXPECT_EQ(focus->Focused(), targets.front().object);
    EXPECT_FALSE(focus->RingShown());

    struct Step
    {
        Key key;
        size_t expected; // index into targets
    };
    const size_t last = targets.size() - 1;
    const Step steps[] = {
        {Key::BackTab, last}, {Key::Tab, 0}, {Key::Right, 1}, {Key::Left, 0}, {Key::Up, last}, {Key::Down, 0},
    };
    for (const Step& s : steps)
    {
        driver.PressKey(s.key);
        EXPECT_EQ(focus->Focused(), targets[s.expected].object) << static_cast<int>(s.key);
    }
    EXPECT_TRUE(focus->RingShown());

    // Enter on the settings button is its click, though the picker's sentence is not ready; here it
    // comes from the host, as a host app's own switch would send it.
    driver.PressKey(Key::BackTab);
    driver.PressKey(Key::BackTab);
    ASSERT_EQ(focus->Focused(), parts.playArea->SettingsButton()->_icon);
    messages.clear();
    ASSERT_TRUE(HostBridge::PressKey("Enter"));
    driver.StepFrame();
    EXPECT_EQ(messages, (std::vector<std::string>{QELHelper::HomeMessage}));
}

TEST_F(KeyPlayTest, EnterSendsAReadySentenceWhereverTheFocusIsUnlessOnAButton)
{
    Start("{}");
    for (int i = 0; i < 10 && !board->IsReady(); ++i)
    {
        driver.PressKey(Key::Enter);
        driver.AdvanceSeconds(1.0f);
    }
    ASSERT_TRUE(board->IsReady());
    const std::vector<QELKeyFocus::Target> targets = focus->Targets();
    ASSERT_EQ(targets.front().kind, Kind::Send);
    EXPECT_EQ(focus->Focused(), targets.front().object);

    // On the refresh button Enter clicks it; on the figure (or a card) it sends.
    driver.PressKey(Key::BackTab);
    ASSERT_EQ(focus->Focused(), parts.playArea->RefreshButton()->_icon);
    driver.PressKey(Key::Tab);
    const int before = Logged();
    driver.PressKey(Key::Enter);
    EXPECT_FALSE(board->IsReady());
    driver.AdvanceSeconds(5.0f);
    EXPECT_EQ(Logged(), before + 1) << "the topic was taken once";
}

TEST_F(KeyPlayTest, ScanningStepsOnEachIntervalOfGameTimeWrapsAndStartsAgainAfterATake)
{
    Start(R"({"scan": true, "scanInterval": 1.5})");
    const std::vector<QELKeyFocus::Target> targets = focus->Targets();
    ASSERT_GE(targets.size(), 3u);
    ASSERT_EQ(focus->Focused(), targets.front().object);
    // From the first step on, sampled halfway through each interval, so that a frame more or less at
    // its edge changes nothing.
    ASSERT_TRUE(driver.StepUntil([&] { return focus->Focused() == targets[1].object; }, 1.5f));
    driver.AdvanceSeconds(0.75f);
    for (size_t step = 1; step <= targets.size(); ++step)
    {
        EXPECT_EQ(focus->Focused(), targets[step % targets.size()].object) << "step " << step;
        driver.AdvanceSeconds(1.5f);
    }
    EXPECT_TRUE(focus->RingShown());

    // The one switch on the first card places it; the scan starts again at the first target left.
    ASSERT_TRUE(driver.StepUntil([&] { return focus->Focused() == targets.front().object; }, 1.5f * 10));
    driver.PressKey(Key::Space);
    driver.StepFrame();
    const std::vector<QELKeyFocus::Target> left = focus->Targets();
    ASSERT_FALSE(left.empty());
    EXPECT_NE(left.front().object, targets.front().object);
    EXPECT_EQ(focus->Focused(), left.front().object);
    driver.AdvanceSeconds(1.0f);
    EXPECT_EQ(focus->Focused(), focus->Targets().front().object) << "a full interval on it first";
}

} // namespace
