#include "scene/GameScene.h"

#include "board/BasicSlot.h"
#include "board/QELFloatingBlocks.h"
#include "cards/Card.h"
#include "cards/MovableChargedObject.h"
#include "cards/QELIconButton.h"
#include "cards/QELSentenceCard.h"
#include "flow/QELGameManager.h"
#include "flow/QELPlayArea.h"
#include "flow/QELScratch.h"
#include "media/CardImage.h"
#include "media/QELHelper.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Text.h"
#include "platform/host/HostBridge.h"
#include "platform/net/DataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

using namespace QEL;
using namespace Platform;

namespace
{

// The whole game scene on a copy of the demo (pictures cached), played through the pointer only,
// the host's messages recorded.
class GameSceneTest : public ::testing::Test
{
protected:
    GameSceneTest()
    {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        for (const char* part : {"content", "images"})
            std::filesystem::copy(std::filesystem::path(QEL_SOURCE_DIR) / "demo" / part, dir / part,
                                  std::filesystem::copy_options::recursive);
        HostBridge::SetDesktopHost(
            [this](const std::string&, const std::string&, const std::string& m) { messages.push_back(m); });
        driver.GetEngine().GetService<DataFolder>().SetPath(dir.string());
    }
    // The game starts here, so that a fixture can change the content first.
    void SetUp() override
    {
        parts = GameScene::Build(driver.GetScene());
        board = parts.playArea->GetComponent<QELFloatingBlocks>();
        driver.StepFrame();
        driver.AdvanceSeconds(1.2f);
    }
    ~GameSceneTest() override
    {
        HostBridge::SetDesktopHost(nullptr);
        std::filesystem::remove_all(dir);
    }

    Vec2 Pixels(Vec2 world) { return driver.ScreenPointOf({world.x, world.y, 0}); }
    static bool Shown(QELIconButton* b) { return b != nullptr && b->Object()->ActiveInHierarchy(); }
    int VisibleCards() const
    {
        int n = 0;
        for (IQELCard* c : board->GetSentenceCards())
            n += dynamic_cast<QELSentenceCard*>(c)->GetCard()->Object()->ActiveSelf() ? 1 : 0;
        return n;
    }
    // Drags the first attracted card onto its slot by the pointer; false when none is attracted.
    bool AttachOne()
    {
        for (IQELCard* c : board->GetSentenceCards())
        {
            auto* card = dynamic_cast<QELSentenceCard*>(c);
            SceneObject* slot = card->Object()->GetComponent<MovableChargedObject>()->AttractCO();
            if (slot == nullptr || card->Selected() || !card->GetCard()->Object()->ActiveSelf())
                continue;
            const Vec2 from = card->GetSnapPoint();
            const Vec2 to = slot->GetComponent<BasicSlot>()->GetSnapPoint();
            const size_t before = messages.size();
            driver.PointerDown(Pixels(from));
            for (int i = 1; i <= 20 && !card->Selected(); ++i)
                driver.PointerMove(Pixels(from + (to - from) * (static_cast<float>(i) / 20.0f)));
            driver.PointerUp(Pixels(to));
            driver.AdvanceSeconds(1.2f);
            if (card->Selected())
                ExpectSpoken(before,
                             parts.playArea->GetConversation()->GetCurrentSentence()->GetSentenceText());
            return true;
        }
        return false;
    }
    // Fills the sentence on screen and sends it; waits out the send.
    void PlaySentence()
    {
        for (int guard = 0; guard < 20 && !board->IsReady(); ++guard)
            if (!AttachOne())
                driver.AdvanceSeconds(0.5f);
        ASSERT_TRUE(board->IsReady());
        const std::string whole = parts.playArea->GetConversation()->GetCurrentSentence()->GetSentenceText();
        const size_t before = messages.size();
        const float dx = board->ShownTurn() == Turn::Left ? 300.0f : -300.0f;
        driver.PointerDown({1200, 1070});
        driver.PointerMove({1200 + dx / 2, 1070});
        driver.PointerUp({1200 + dx, 1070});
        driver.AdvanceSeconds(5.5f);
        ExpectSpoken(before, whole);
    }
    // The host was asked to speak `text` since message `from`.
    void ExpectSpoken(size_t from, const std::string& text) const
    {
        const std::string wanted = QELHelper::SpeakMessage(text);
        bool found = false;
        for (size_t i = from; i < messages.size(); ++i)
            found = found || messages[i] == wanted;
        EXPECT_TRUE(found) << wanted;
    }
    std::vector<std::string> Logged() const
    {
        std::vector<std::string> out;
        for (const std::string& m : messages)
            if (m.rfind(R"({"Action": "LogContent")", 0) == 0)
                out.push_back(m);
        return out;
    }

    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qel-game-scene-" + std::to_string(::getpid()));
    std::vector<std::string> messages;
    HeadlessDriver driver{2400, 1080, 1.0f / 60.0f};
    GameScene::Parts parts;
    QELFloatingBlocks* board = nullptr;
};

TEST_F(GameSceneTest, StartUpTopicBackAndAConversationToItsEndThroughThePointer)
{
    // Start-up: the start message, screen 0 with at most four topics beside the picker's phrase.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), QELHelper::StartMessage);
    QELPlayArea* area = parts.playArea;
    EXPECT_TRUE(Shown(area->SettingsButton()));
    EXPECT_TRUE(Shown(area->RefreshButton()));
    EXPECT_FALSE(Shown(area->BackButton()));
    EXPECT_LE(VisibleCards(), 1 + 4);

    // A topic taken: its content-log message and screen 1.
    PlaySentence();
    ASSERT_EQ(Logged().size(), 1u);
    EXPECT_TRUE(Shown(area->BackButton()));
    EXPECT_TRUE(Shown(area->RefreshButton()));
    EXPECT_FALSE(Shown(area->SettingsButton()));

    // Back: the top level again, screen 0.
    const Vec3 back = area->BackButton()->Object()->Position();
    driver.Tap(Pixels({back.x, back.y}));
    driver.AdvanceSeconds(1.2f);
    EXPECT_EQ(parts.manager->TopicStack().size(), 1u);
    EXPECT_TRUE(Shown(area->SettingsButton()));
    EXPECT_FALSE(Shown(area->BackButton()));

    // Topics down to a conversation (screen 2), then the conversation played to its end: one level
    // above the picker that offered it.
    for (int guard = 0; guard < 5 && Shown(area->RefreshButton()); ++guard)
        PlaySentence();
    EXPECT_TRUE(Shown(area->BackButton()));
    ASSERT_FALSE(Shown(area->RefreshButton()));
    const size_t depth = parts.manager->TopicStack().size();
    ASSERT_GE(depth, 2u);
    const size_t spokenBefore = messages.size();
    for (int guard = 0; guard < 30 && area->Ended() == 0; ++guard)
        PlaySentence();
    ASSERT_EQ(area->Ended(), 1);
    EXPECT_GT(messages.size(), spokenBefore);
    // Answered right at every first try, the reward may come first: rubbed off, then done.
    if (parts.scratch->Object()->ActiveInHierarchy())
    {
        driver.PointerDown({1200, 540});
        for (int i = 0; i < 30; ++i)
            driver.PointerMove({1000.0f + 10.0f * static_cast<float>(i), 540});
        driver.PointerUp({1300, 540});
        driver.AdvanceSeconds(0.5f);
        ASSERT_TRUE(parts.scratch->IsScratched());
        const Vec3 done = parts.scratch->_doneButton->Position();
        driver.Tap(Pixels({done.x, done.y}));
        driver.AdvanceSeconds(1.2f);
        EXPECT_FALSE(parts.scratch->Object()->ActiveInHierarchy());
    }
    EXPECT_EQ(parts.manager->TopicStack().size(), depth - 1);
}

// The tree offers conversations that convs.json does not hold: taking one through the pointer
// reports it and plays the same picker again, which still works.
class MissingConversationTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        std::string convs;
        {
            std::ifstream in(dir / "content" / "convs.json");
            convs.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        for (size_t at = convs.find("\"name\": \""); at != std::string::npos;
             at = convs.find("\"name\": \"", at + 1))
            convs.insert(at + 9, "Gone ");
        std::ofstream(dir / "content" / "convs.json") << convs;
        GameSceneTest::SetUp();
    }
};

TEST_F(MissingConversationTest, TakingItLeavesAWorkingPickerWithTheMessageShown)
{
    SceneObject* message = driver.GetScene().Find("ContentMessage", true);
    ASSERT_NE(message, nullptr);
    QELPlayArea* area = parts.playArea;
    // Down the topics until a conversation is taken: it cannot be played.
    auto missingShown = [&] {
        return message->ActiveSelf() && message->GetComponent<Text>()->GetText().find(
                                            "convs.json: no conversation named") != std::string::npos;
    };
    for (int guard = 0; guard < 6 && !missingShown(); ++guard)
        PlaySentence();
    ASSERT_TRUE(message->ActiveSelf());
    EXPECT_NE(message->GetComponent<Text>()->GetText().find("convs.json: no conversation named"),
              std::string::npos)
        << message->GetComponent<Text>()->GetText();
    EXPECT_EQ(Logged().size(), parts.manager->TopicStack().size() - 1)
        << "no content-log for the missing one";
    EXPECT_TRUE(Shown(area->RefreshButton())) << "a picker, not a conversation";
    EXPECT_GE(VisibleCards(), 2);

    // The picker still plays: back goes up a level, and the message goes after its time.
    const size_t depth = parts.manager->TopicStack().size();
    const Vec3 back = area->BackButton()->Object()->Position();
    driver.Tap(Pixels({back.x, back.y}));
    driver.AdvanceSeconds(5.5f);
    EXPECT_EQ(parts.manager->TopicStack().size(), depth - 1);
    EXPECT_FALSE(message->ActiveSelf());
}

} // namespace
