/*
 * Runs the game scene headless and changes the screen size at awkward moments: at a topic picker,
 * halfway through a sentence, in mid-drag, with the reward open and while a sent sentence drives
 * off. The fixture builds the scene on a private copy of the demo data, and its helpers read the
 * board's state and then play by pointer presses in pixels. Expected places come from Dimensions,
 * asked after the resize, so the tests compare the scene with the layout rules and not with fixed
 * coordinates. World positions go through Pixels before they are used as pointer targets or held
 * against screen edges.
 */
#include "layout/Dimensions.h"

#include "board/BasicSlot.h"
#include "board/BasicSlots.h"
#include "board/IQELSlots.h"
#include "board/QELFloatingBlocks.h"
#include "cards/Draggable.h"
#include "cards/MovableChargedObject.h"
#include "cards/QELIconButton.h"
#include "cards/QELSentenceCard.h"
#include "flow/QELGameManager.h"
#include "flow/QELPlayArea.h"
#include "flow/QELScratch.h"
#include "platform/core/Camera.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/host/HostBridge.h"
#include "platform/net/DataFolder.h"
#include "scene/GameScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace QEL;
using namespace Platform;

namespace
{

// The whole game scene on a copy of the demo, on a tablet's screen that is turned (and the window
// resized) while it plays, driven through the pointer only.
class ResizeTest : public ::testing::Test
{
protected:
    ResizeTest()
    {
        // Tests run in one process share this folder name, so whatever an earlier one left is
        // cleared before the copy.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        for (const char* part : {"content", "images"})
            std::filesystem::copy(std::filesystem::path(QEL_SOURCE_DIR) / "demo" / part, dir / part,
                                  std::filesystem::copy_options::recursive);
        // The host is set statically and outlives the fixture, so a silent one is put in here and
        // taken out again in the destructor.
        HostBridge::SetDesktopHost([](const std::string&, const std::string&, const std::string&) {});
        driver.Seed(3);
        // The folder is set before the scene is built, so that anything the build loads comes from
        // the copy.
        driver.GetEngine().GetService<DataFolder>().SetPath(dir.string());
        parts = GameScene::Build(driver.GetScene());
        board = parts.playArea->GetComponent<QELFloatingBlocks>();
        driver.StepFrame();
        // At 60 frames a second this is 72 frames, the same 1.2 seconds CardBoard waits to get
        // past the cards' starting float phase.
        driver.AdvanceSeconds(1.2f);
    }
    ~ResizeTest() override
    {
        // The destructor body runs before the members are destroyed, so the driver and its scene
        // still exist while the host is cleared and the folder removed.
        HostBridge::SetDesktopHost(nullptr);
        std::filesystem::remove_all(dir);
    }

    const Screen& GetScreen() { return driver.GetEngine().GetService<Screen>(); }
    Vec2 Pixels(Vec2 world) { return driver.ScreenPointOf({world.x, world.y, 0}); }
    static bool Shown(QELIconButton* b) { return b != nullptr && b->Object()->ActiveInHierarchy(); }

    // Turns the screen as a tablet or a resized window does, and lets the layout settle.
    void Turn(int width, int height)
    {
        driver.GetEngine().Resize(width, height);
        driver.StepFrame();
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on with its
        // next line.
        ASSERT_EQ(GetScreen().Width(), width);
        ASSERT_EQ(GetScreen().Height(), height);
    }

    std::vector<QELSentenceCard*> CardsInPlay() const
    {
        std::vector<QELSentenceCard*> cards;
        for (IQELCard* c : board->GetSentenceCards())
            if (auto* card = dynamic_cast<QELSentenceCard*>(c); card != nullptr && card->InPlay())
                cards.push_back(card);
        return cards;
    }
    // The unselected card pulled towards the current slot, or null.
    QELSentenceCard* Attracted() const
    {
        // The first match in the board's own card order wins, so repeated calls on an unchanged
        // board give the same card.
        for (QELSentenceCard* card : CardsInPlay())
            if (!card->Selected() &&
                card->Object()->GetComponent<MovableChargedObject>()->AttractCO() != nullptr)
                return card;
        return nullptr;
    }
    // Every card in play lies wholly on the screen.
    void ExpectCardsOnScreen()
    {
        const auto w = static_cast<float>(GetScreen().Width());
        const auto h = static_cast<float>(GetScreen().Height());
        for (QELSentenceCard* card : CardsInPlay())
        {
            const Vec2 at = Pixels(card->GetSnapPoint());
            // The card's size is used as pixels while its snap point is in world units, so only
            // the point is converted. A card 200 wide centred at pixel 90 has its left edge at -10
            // and fails.
            const Vec2 half = card->Object()->Size() * 0.5f;
            EXPECT_GE(at.x - half.x, 0.0f) << card->GetText() << " at " << at.x << " on " << w << "x" << h;
            EXPECT_LE(at.x + half.x, w) << card->GetText() << " at " << at.x << " on " << w << "x" << h;
            EXPECT_GE(at.y - half.y, 0.0f) << card->GetText() << " at " << at.y << " on " << w << "x" << h;
            EXPECT_LE(at.y + half.y, h) << card->GetText() << " at " << at.y << " on " << w << "x" << h;
        }
    }
    // The slots and the buttons stand where the layout of the present screen puts them.
    void ExpectPlacedForScreen()
    {
        Dimensions& dims = Dimensions::Of(driver.GetEngine());
        const std::vector<SceneObject*> slots = board->Rail()->GetSlots();
        for (size_t i = 0; i < slots.size(); ++i)
        {
            const Vec3 at = slots[i]->Position();
            // A slot's place depends on its index and on how many slots there are, so both are
            // passed from the rail as it stands now.
            const Vec2 want = dims.GetSlotLocation(static_cast<int>(i), static_cast<int>(slots.size()));
            EXPECT_NEAR(at.x, want.x, 0.05f) << "slot " << i;
            EXPECT_NEAR(at.y, want.y, 0.2f) << "slot " << i;
            EXPECT_FLOAT_EQ(slots[i]->Size().x, dims.GetSlotSize(static_cast<int>(slots.size())).x);
        }
        // The refresh button is checked only while it shows. It is hidden in a conversation, where
        // this helper then covers the slots alone.
        if (QELIconButton* refresh = parts.playArea->RefreshButton(); Shown(refresh))
        {
            const Vec3 at = refresh->Object()->Position();
            EXPECT_NEAR(at.x, dims.GetRefreshButtonPosition().x, 1e-3f);
            EXPECT_NEAR(at.y, dims.GetRefreshButtonPosition().y, 1e-3f);
        }
    }

    // Drags the attracted card onto its slot; false when none is attracted.
    bool AttachOne()
    {
        // The result tells whether a drag was made, not whether the card ended up attached.
        QELSentenceCard* card = Attracted();
        if (card == nullptr)
            return false;
        SceneObject* slot = card->Object()->GetComponent<MovableChargedObject>()->AttractCO();
        const Vec2 from = card->GetSnapPoint();
        const Vec2 to = slot->GetComponent<BasicSlot>()->GetSnapPoint();
        driver.PointerDown(Pixels(from));
        // Twenty equal steps lead to the slot: i = 5 is a quarter of the way, i = 20 the slot
        // itself. The loop stops as soon as the card is selected, since it may attach before the
        // pointer arrives.
        for (int i = 1; i <= 20 && !card->Selected(); ++i)
            driver.PointerMove(Pixels(from + (to - from) * (static_cast<float>(i) / 20.0f)));
        driver.PointerUp(Pixels(to));
        driver.AdvanceSeconds(1.2f);
        return true;
    }
    // Fills the sentence on screen and swipes it away from the speaker.
    void PlaySentence()
    {
        // Each pass places one card or, when none is attracted yet, waits half a second for one.
        // The limit of 20 turns a stuck board into a failure instead of an endless loop.
        for (int guard = 0; guard < 20 && !board->IsReady(); ++guard)
            if (!AttachOne())
                driver.AdvanceSeconds(0.5f);
        ASSERT_TRUE(board->IsReady());
        const auto w = static_cast<float>(GetScreen().Width());
        // Pixel y grows upwards, so this is 10 pixels below the top edge, in the empty sky where
        // the press meets no card: 758 on a screen 768 high.
        const float y = static_cast<float>(GetScreen().Height()) - 10.0f;
        // The left speaker's sentence is swiped right and the right one's left. On a width of 1024
        // the swipe covers about 307 pixels, from 512 to 819 or to 205.
        const float dx = board->ShownTurn() == QEL::Turn::Left ? 0.3f * w : -0.3f * w;
        driver.PointerDown({0.5f * w, y});
        driver.PointerMove({0.5f * w + dx / 2, y});
        driver.PointerUp({0.5f * w + dx, y});
        // Long enough for the sentence to leave and the next one to be laid out, so that callers
        // can read the new state at once.
        driver.AdvanceSeconds(5.5f);
    }

    // The process id keeps test programs running side by side out of each other's folders.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qel-resize-" + std::to_string(::getpid()));
    HeadlessDriver driver{1024, 768, 1.0f / 60.0f};
    GameScene::Parts parts;
    QELFloatingBlocks* board = nullptr;
};

TEST_F(ResizeTest, APickerTurnedToPortraitAndBackIsPlacedAgainAndStillTakesACard)
{
    ASSERT_FALSE(CardsInPlay().empty());
    for (auto [w, h] :
         {std::pair{768, 1024}, std::pair{1024, 768}, std::pair{600, 1024}, std::pair{1280, 800}})
    {
        // The cards are checked one frame after the resize and again two seconds later, because
        // they drift and could leave the screen only after a while.
        Turn(w, h);
        ExpectPlacedForScreen();
        ExpectCardsOnScreen();
        driver.AdvanceSeconds(2.0f);
        ExpectCardsOnScreen();
    }
    // A topic taken on the turned screen: the next picker comes.
    const size_t depth = parts.manager->TopicStack().size();
    // This plays at 1280 x 800, the last size of the loop.
    PlaySentence();
    EXPECT_EQ(parts.manager->TopicStack().size(), depth + 1);
}

TEST_F(ResizeTest, AHalfBuiltSentenceStaysHalfBuiltThroughATurnAndTheConversationEnds)
{
    // Down the pickers to a conversation, then to a sentence of several cards with one placed.
    QELPlayArea* area = parts.playArea;
    // A visible refresh button marks a picker, so the loop takes topics until a conversation has
    // begun.
    for (int guard = 0; guard < 6 && Shown(area->RefreshButton()); ++guard)
        PlaySentence();
    ASSERT_FALSE(Shown(area->RefreshButton()));
    // Two slots are the least that can be half filled: with one, the first card would already make
    // the board ready.
    for (int guard = 0; guard < 30 && board->Rail()->GetSlots().size() < 2; ++guard)
        PlaySentence();
    ASSERT_GE(board->Rail()->GetSlots().size(), 2u);
    ASSERT_TRUE(AttachOne());
    ASSERT_FALSE(board->IsReady());
    QELSentenceCard* placed = nullptr;
    for (QELSentenceCard* card : CardsInPlay())
        if (card->Selected())
            placed = card;
    ASSERT_NE(placed, nullptr);
    // Read after the card was placed, so it is the progress that both turns must preserve.
    const int index = area->GetConversation()->GetCurrentSentence()->GetCurrentIndex();

    for (auto [w, h] : {std::pair{768, 1024}, std::pair{1024, 768}})
    {
        Turn(w, h);
        driver.AdvanceSeconds(1.0f);
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // The placed card is still on its slot, the sentence still at the same place, the next card
        // still pulled towards the next slot.
        EXPECT_TRUE(placed->Selected());
        auto* mover = placed->Object()->GetComponent<MovableChargedObject>();
        // Fatal, because the next line follows the pointer to the slot the card is attached to.
        ASSERT_TRUE(mover->IsAttached());
        const Vec2 snap = mover->AttractCO()->GetComponent<BasicSlot>()->GetSnapPoint();
        // Compared in pixels, so the tolerance means the same distance on the glass at either
        // size.
        EXPECT_NEAR(Pixels(placed->GetSnapPoint()).x, Pixels(snap).x, 2.0f);
        EXPECT_NEAR(Pixels(placed->GetSnapPoint()).y, Pixels(snap).y, 6.0f);
        EXPECT_EQ(area->GetConversation()->GetCurrentSentence()->GetCurrentIndex(), index);
        EXPECT_NE(Attracted(), nullptr);
        EXPECT_FALSE(board->IsReady());
        ExpectPlacedForScreen();
        ExpectCardsOnScreen();
    }

    // Played on by the pointer to the conversation's end.
    for (int guard = 0; guard < 30 && area->Ended() == 0; ++guard)
        PlaySentence();
    // Zero here means that thirty more sentences did not reach the end.
    EXPECT_EQ(area->Ended(), 1);
}

TEST_F(ResizeTest, AResizeInTheMiddleOfADragLetsGoOfTheCard)
{
    QELSentenceCard* card = Attracted();
    ASSERT_NE(card, nullptr);
    // Kept in pixels, not world units: the finger stays at the same point of the glass while the
    // world is laid out anew beneath it.
    const Vec2 from = Pixels(card->GetSnapPoint());
    driver.PointerDown(from);
    driver.PointerMove(from + Vec2{40, 40});
    auto* drag = card->Object()->GetComponent<Draggable>();
    ASSERT_TRUE(drag->IsDragging());

    Turn(768, 1024);
    EXPECT_FALSE(drag->IsDragging());
    EXPECT_EQ(driver.GetInput().PressedObject(), nullptr);
    // The finger still on the glass moves nothing, and its release reaches nothing.
    const Vec3 left = card->Object()->Position();
    driver.PointerMove(from + Vec2{200, 0});
    driver.PointerMove(from + Vec2{300, 0});
    EXPECT_FALSE(drag->IsDragging());
    // The card may float a little during these frames, but 50 pixels is far less than the
    // pointer's 300, so a card still following the finger fails.
    EXPECT_LT(std::abs(Pixels(card->GetSnapPoint()).x - Pixels({left.x, left.y}).x), 50.0f);
    driver.PointerUp(from + Vec2{300, 0});
    EXPECT_FALSE(card->Selected());
    driver.AdvanceSeconds(1.0f);
    ExpectCardsOnScreen();
    // A new press drags again.
    EXPECT_TRUE(AttachOne());
}

} // namespace

namespace
{

// The reward on show, turned: its card follows the new width and its done button the new corner.
TEST_F(ResizeTest, TheRewardIsLaidOutAgainForATurnedScreen)
{
    // The reward is opened directly, without playing a conversation to earn it.
    parts.scratch->Show();
    driver.AdvanceSeconds(0.5f);
    ASSERT_TRUE(parts.scratch->Object()->ActiveInHierarchy());
    Turn(768, 1024);
    Dimensions& dims = Dimensions::Of(driver.GetEngine());
    const Vec3 done = parts.scratch->_doneButton->Position();
    EXPECT_NEAR(done.x, dims.GetScratchDoneButtonPosition().x, 1e-3f);
    EXPECT_NEAR(done.y, dims.GetScratchDoneButtonPosition().y, 1e-3f);
    EXPECT_EQ(parts.scratch->_doneButton->Size(), dims.GetScratchDoneButtonSize());
    EXPECT_EQ(parts.scratch->_innerCard->Size(), dims.GetScratchCardSize());
}

TEST_F(ResizeTest, TheWaterFollowsAResizeWhileASentSentenceDrivesOff)
{
    for (int guard = 0; guard < 20 && !board->IsReady(); ++guard)
        if (!AttachOne())
            driver.AdvanceSeconds(0.5f);
    ASSERT_TRUE(board->IsReady());
    const float dx = board->ShownTurn() == QEL::Turn::Left ? 300.0f : -300.0f;
    // The same swipe as in PlaySentence, written out for 1024 x 768, because that helper's wait of
    // 5.5 seconds would let the drive finish before the turn.
    driver.PointerDown({512, 758});
    driver.PointerMove({512 + dx / 2, 758});
    driver.PointerUp({512 + dx, 758});
    driver.AdvanceSeconds(0.5f);
    auto* rail = dynamic_cast<BasicSlots*>(board->Rail());
    ASSERT_NE(rail, nullptr);
    // The turn must come during the drive; on a rail at rest the checks below would not cover this
    // case.
    ASSERT_TRUE(rail->IsMoving());
    Turn(768, 1024);
    Dimensions& dims = Dimensions::Of(driver.GetEngine());
    EXPECT_NEAR(rail->_base->Position().x, dims.GetBaseLocation().x, 1e-3f);
    EXPECT_NEAR(rail->_base->Position().y, dims.GetBaseLocation().y, 1e-3f);
    EXPECT_FLOAT_EQ(rail->_base->Size().x, dims.GetBaseSize().x);
    // The next picker comes on the turned screen.
    driver.AdvanceSeconds(6.0f);
    ExpectPlacedForScreen();
    ExpectCardsOnScreen();
}

} // namespace
