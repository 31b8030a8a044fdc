/*
 * Plays the whole game at several screen sizes and checks that what the player must see or touch
 * lies inside the screen. The fixture copies the demo into its own folder, points the game at it,
 * builds the scene and lets it start up. The test then goes from the topic picker to a six-card
 * sentence and on to the reward, using helpers that choose cards by key presses and measure drawn
 * corners. Time is simulated, so waiting means advancing the driver, and each wait for a game
 * state has a limit.
 */
#include "board/IQELSlots.h"
#include "board/QELFloatingBlocks.h"
#include "cards/Card.h"
#include "cards/QELIconButton.h"
#include "cards/QELSentenceCard.h"
#include "flow/QELGameManager.h"
#include "flow/QELKeyFocus.h"
#include "flow/QELPlayArea.h"
#include "flow/QELScratch.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/SceneObject.h"
#include "platform/host/HostBridge.h"
#include "platform/net/DataFolder.h"
#include "scene/GameScene.h"

#include <gtest/gtest.h>

#include <algorithm>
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

struct ScreenSize
{
    int width, height;
};

std::string Name(ScreenSize s)
{
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

// The whole game on a copy of the demo (its own settings: the history on) at one screen size, played
// through the keys and the pointer on the simulated clock.
class EveryScreenTest : public ::testing::TestWithParam<ScreenSize>
{
protected:
    EveryScreenTest()
    {
        driver.Seed(5);
        // Clears what an earlier run with the same process id may have left, since the copy below
        // does not overwrite files.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        for (const char* part : {"content", "images", "settings.json"})
            std::filesystem::copy(std::filesystem::path(QEL_SOURCE_DIR) / "demo" / part, dir / part,
                                  std::filesystem::copy_options::recursive);
        HostBridge::SetDesktopHost([](const std::string&, const std::string&, const std::string&) {});
        // Set before the scene is built, so the game starts from the copied content and settings
        // and not from another folder.
        driver.GetEngine().GetService<DataFolder>().SetPath(dir.string());
        parts = GameScene::Build(driver.GetScene());
        board = parts.playArea->GetComponent<QELFloatingBlocks>();
        driver.StepFrame();
        driver.AdvanceSeconds(1.2f);
    }
    ~EveryScreenTest() override
    {
        HostBridge::SetDesktopHost(nullptr);
        std::filesystem::remove_all(dir);
    }

    // The object's drawn rectangle, with its children, lies wholly on the screen.
    void ExpectWhole(const SceneObject* o, const std::string& what)
    {
        // An inactive object draws nothing, so it is skipped together with its children.
        if (o == nullptr || !o->ActiveInHierarchy())
            return;
        // An object with no area has no rectangle to check, but its children are still visited
        // below.
        if (o->Size().x > 0.0f && o->Size().y > 0.0f)
        {
            const Vec2 half = o->Size() * 0.5f;
            const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
            // All four corners go through the object's own transform, so a tilted or scaled card
            // is measured as drawn; two opposite corners would miss a tilt that pushes out
            // another.
            for (const Vec2 c :
                 {Vec2{-half.x, -half.y}, Vec2{half.x, half.y}, Vec2{-half.x, half.y}, Vec2{half.x, -half.y}})
            {
                const Vec2 s = driver.ScreenPointOf(o->TransformPoint({c.x, c.y, 0}));
                // Half a pixel of slack takes up rounding: at a width of 2400, x = 2400.4 passes
                // and 2400.6 fails.
                EXPECT_TRUE(s.x >= -0.5f && s.y >= -0.5f && s.x <= w + 0.5f && s.y <= h + 0.5f)
                    << what << " (" << o->Name() << ") has a corner at " << s.x << ", " << s.y;
            }
        }
        for (const SceneObject* child : o->Children())
            ExpectWhole(child, what);
    }
    // Every shown card with its caption, every slot and every shown icon button, watched for a few
    // seconds while the cards float.
    void ExpectBoardOnScreen(const std::string& when)
    {
        // Six looks half a second apart cover 3 s of floating; the first failure ends them, so one
        // fault is not reported at each look.
        for (int look = 0; look < 6 && !HasFailure(); ++look)
        {
            for (IQELCard* c : board->GetSentenceCards())
                if (auto* card = dynamic_cast<QELSentenceCard*>(c);
                    card != nullptr && card->GetCard() != nullptr)
                    ExpectWhole(card->GetCard()->Object(), when + ": card " + card->GetText());
            if (IQELSlots* rail = board->Rail())
                for (const SceneObject* slot : rail->GetSlots())
                    ExpectWhole(slot, when + ": slot");
            for (QELIconButton* b : {parts.playArea->BackButton(), parts.playArea->SettingsButton(),
                                     parts.playArea->RefreshButton()})
                if (b != nullptr)
                    ExpectWhole(b->_icon, when + ": button");
            driver.AdvanceSeconds(0.5f);
        }
    }
    // Takes the right option where there is one, else the first card, by the keys; sends when ready.
    bool TakeNext()
    {
        if (board->IsReady())
        {
            driver.PressKey(Key::Enter);
            return true;
        }
        const QELKeyFocus::Target* pick = nullptr;
        // Kept in a local because pick points into it until the key presses are done.
        const std::vector<QELKeyFocus::Target> targets = parts.focus->Targets();
        for (const QELKeyFocus::Target& t : targets)
        {
            if (t.kind != Kind::Card)
                continue;
            for (IQELCard* c : board->GetSentenceCards())
            {
                auto* card = dynamic_cast<QELSentenceCard*>(c);
                const bool right =
                    board->PhraseOf(card) != nullptr && board->PhraseOf(card)->IsCorrectChoice();
                // The first card is taken as a fallback and a right one replaces it. With wrong,
                // right, wrong in the list, the second is picked and the third cannot displace it.
                if (card->GetCard()->Object() == t.object && (pick == nullptr || right))
                    pick = &t;
            }
        }
        if (pick == nullptr)
            return false;
        // Tab moves the focus one step at a time, and the bound keeps a target that is never
        // reached from looping forever.
        for (int i = 0; i < 30 && parts.focus->Focused() != pick->object; ++i)
            driver.PressKey(Key::Tab);
        driver.PressKey(Key::Space);
        return true;
    }
    // Plays on until `done` holds, within a bound of game time.
    template <typename Done> void PlayUntil(Done done, const std::string& what)
    {
        // 300 s of game time, not real time. Each round advances at least 1 s, so a state that
        // never comes ends in a failure and not in a hang.
        const double until = driver.GetClock().Time() + 300.0;
        while (!done())
        {
            ASSERT_LT(driver.GetClock().Time(), until) << what << " never came";
            // With nothing to take, as between sentences, the game gets a little more time to go
            // on by itself.
            if (!TakeNext())
                driver.AdvanceSeconds(0.25f);
            driver.AdvanceSeconds(1.0f);
        }
    }
    bool RewardShows() const { return parts.scratch->Object()->ActiveInHierarchy(); }

    // The size is part of the name as well as the process id, so the parameterised cases never
    // share a folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("qel-every-screen-" + std::to_string(::getpid()) + "-" + Name(GetParam()));
    HeadlessDriver driver{GetParam().width, GetParam().height, 1.0f / 60.0f};
    GameScene::Parts parts;
    QELFloatingBlocks* board = nullptr;
};

} // namespace

TEST_P(EveryScreenTest, PickerLargestSentenceAndRewardLieWhollyOnTheScreen)
{
    driver.AdvanceSeconds(1.0f);
    ASSERT_GT(board->GetSentenceCards().size(), 1u) << "no picker";
    ExpectBoardOnScreen("top-level picker");

    // The demo's largest sentence: six cards, "I wear" and five options.
    ASSERT_TRUE(parts.manager->PlayByName("Clothes 2", Turn::Left));
    // Steps through the conversation until the sentence is dealt. The condition is tested before
    // each move, so none of its cards has been taken when the screen is checked.
    PlayUntil([&] { return board->GetSentenceCards().size() == 6; }, "the six-card sentence");
    driver.AdvanceSeconds(1.5f); // the cards move in
    ExpectBoardOnScreen("six cards");
    PlayUntil([&] { return board->GetSentenceCards().size() != 6; }, "the sentence after it");

    // A conversation answered right at the first try ends with the reward.
    ASSERT_TRUE(parts.manager->PlayByName("Fruit 1", Turn::Left));
    // The reward depends on right answers, which is why TakeNext prefers the correct option over
    // the first one.
    PlayUntil([&] { return RewardShows(); }, "the reward");
    driver.AdvanceSeconds(1.0f);
    QELScratch& reward = *parts.scratch;
    ExpectWhole(reward._innerCard, "scratch card");
    ExpectWhole(reward._frontImage, "cover");
    // A still touch on the card rubs the cover off; the done button shows and takes a tap.
    const Vec2 mid{0.5f * static_cast<float>(GetParam().width), 0.5f * static_cast<float>(GetParam().height)};
    driver.PointerDown(mid);
    driver.AdvanceSeconds(0.6f);
    driver.PointerUp(mid);
    driver.AdvanceSeconds(0.2f);
    ASSERT_TRUE(reward.IsScratched());
    ExpectWhole(reward._doneButton, "done button");
    // Tapped at its projected position, so the button must be reachable by touch and not merely
    // visible.
    driver.Tap(driver.ScreenPointOf(reward._doneButton->Position()));
    driver.AdvanceSeconds(0.5f);
    EXPECT_FALSE(RewardShows()) << "the done button took no tap";
}

// Shapes run from wide 20:9 through 16:9, 16:10, 5:3 and 4:3 to upright 3:4 and 9:20. The name
// function gives each case a readable suffix such as 800x480, using only letters and digits as the
// test library requires.
INSTANTIATE_TEST_SUITE_P(Sizes, EveryScreenTest,
                         ::testing::Values(ScreenSize{2400, 1080}, ScreenSize{1920, 1080},
                                           ScreenSize{1280, 800}, ScreenSize{800, 480},
                                           ScreenSize{2048, 1536}, ScreenSize{1080, 2400},
                                           ScreenSize{1536, 2048}),
                         [](const ::testing::TestParamInfo<ScreenSize>& p) { return Name(p.param); });
