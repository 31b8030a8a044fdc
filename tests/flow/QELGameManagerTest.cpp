#include "flow/QELGameManager.h"

#include "layout/QELSettings.h"
#include "support/Lines.h"
#include "support/PictureServer.h"

#include "flow/QELScratch.h"
#include "media/CardImage.h"
#include "media/QELHelper.h"
#include "model/QELPhrase.h"
#include "platform/base/LogCapture.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Button.h"
#include "platform/graphics/Text.h"
#include "platform/host/DesktopHost.h"
#include "platform/net/DataFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <regex>
#include <set>
#include <unistd.h>

using namespace QEL;

namespace
{

// Stands in for the play area: records what it is handed and ends conversations the way the real
// one does, by raising its events with the run-time option the player took.
class StandInPlayArea : public Platform::Component, public IQELPlayArea
{
public:
    // Keeps the pointer itself, so a test can tell a picker that is played again (same pointer as
    // before) from one that was newly built (another pointer).
    void LoadConversation(std::shared_ptr<Conversation> conv, Turn turn) override
    {
        loaded.push_back(conv);
        turns.push_back(turn);
    }
    // The tests expect 0 for the top-level picker, 1 for a picker below it or after a refresh, and
    // 2 for a conversation.
    void SetupScreen(int s) override { screens.push_back(s); }
    // Each event has one handler, and setting it again replaces it. The manager sets them during
    // start-up, so Take, End, Back and Refresh need a Start before them.
    void SetOnFinished(TurnEndHandler h) override { onFinished = std::move(h); }
    void SetOnRefresh(TurnEndHandler h) override { onRefresh = std::move(h); }
    void SetOnBack(TurnEndHandler h) override { onBack = std::move(h); }
    void SetOnContentError(ContentErrorHandler h) override { onContentError = std::move(h); }
    // Both answers come straight from fields that a test sets before it ends a conversation, which
    // decides whether the reward is due.
    bool AskedAQuestion() const override { return asked; }
    bool AnsweredEveryQuestionFirstTime() const override { return firstTime; }

    // The options the current picker offers, as the player sees them.
    std::vector<Phrase> Options() const
    {
        // A picker holds its options in the last part of its first sentence, after the opening
        // words. A conversation without choices gives an empty list. Something must have been
        // loaded, since back() on an empty vector is undefined.
        return loaded.back()->dialogue.at(0).sentence.back().choices.value_or(std::vector<Phrase>{});
    }
    std::vector<std::string> OptionNames() const
    {
        // Names come in the picker's shuffled order, so a test that expects several options has to
        // sort them first. Each option must have a text, as it is dereferenced unchecked.
        std::vector<std::string> names;
        for (const Phrase& p : Options())
            names.push_back(*p.text);
        return names;
    }
    void Take(const std::string& name, Turn turn = Turn::Right)
    {
        // Options() returns a copy that lives as long as the loop, so p stays valid while
        // onFinished makes the manager load the next conversation. The new picker's options are
        // not walked, because the return leaves at once.
        for (const Phrase& p : Options())
        {
            if (p.text == name)
                return onFinished(std::make_shared<QELPhrase>(p, true, false), turn);
        }
        // This failure is not fatal: the test goes on with no event raised, so later expectations
        // then see the old screen.
        ADD_FAILURE() << "no option " << name;
    }
    // No phrase means that nothing was chosen, which is how a conversation ends, as opposed to a
    // picker.
    void End(Turn turn = Turn::Right) { onFinished(nullptr, turn); }
    void Back() { onBack(nullptr, Turn::Left); }
    void Refresh() { onRefresh(nullptr, Turn::Left); }

    std::vector<std::shared_ptr<Conversation>> loaded;
    std::vector<Turn> turns;
    std::vector<int> screens;
    TurnEndHandler onFinished, onRefresh, onBack;
    ContentErrorHandler onContentError;
    bool asked = false, firstTime = false;
};

using Testing::ReadLines;

// Builds one entry of the content tree with a single parent. The values are pasted in without
// escaping, so a quote or backslash in one would break the JSON.
std::string Entry(const std::string& name, const std::string& type, const std::string& id,
                  const std::string& parent, const std::string& image)
{
    return R"({"name": ")" + name + R"(", "type": ")" + type + R"(", "id": ")" + id + R"(", "parents": [")" +
           parent + R"("], "image": ")" + image + R"("})";
}

// A game on small content in a temporary data folder: the real manager, the real picture store
// on the loopback picture server, the real host bridge writing to a messages file.
class Game
{
public:
    explicit Game(const std::vector<std::string>& extraEntries = {})
    {
        // The process id keeps test processes that run side by side apart, and the counter keeps
        // the games of one process apart: the first game gets "-1", the next "-2".
        dir = std::filesystem::temp_directory_path() /
              ("qel-flow-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
        // Process ids are reused, so a folder left by an earlier run could otherwise mix its files
        // with these.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "content");
        images = CardImage::MakeSeparate(dir.string());
        // The order matters: the nameless entry is the ninth, so its problem is reported at index
        // [8], and extra entries go after it to keep that index. "Ghost chat" has no conversation
        // in convs.json and "Empty" has nothing under it, which gives the fault tests their cases.
        std::vector<std::string> entries = {
            Entry("Animals", "topic", "t1", "QEL", Pic("animals/top")),
            Entry("Food", "topic", "t2", "QEL", Pic("food/top")),
            Entry("Empty", "topic", "t3", "QEL", Pic("empty/top")),
            Entry("Top chat", "conversation", "", "QEL", Pic("chat/top")),
            Entry("Chat A", "conversation", "", "t1", Pic("animals/a")),
            Entry("Pets", "topic", "s1", "t1", Pic("animals/pets")),
            Entry("Chat B", "conversation", "", "s1", Pic("animals/b")),
            Entry("Ghost chat", "conversation", "", "t2", Pic("food/ghost")),
            R"({"type": "topic", "id": "t9", "parents": ["QEL"], "image": ")" + Pic("x/nameless") + R"("})",
        };
        entries.insert(entries.end(), extraEntries.begin(), extraEntries.end());
        std::string tree = "[";
        // The tree starts as "[" with size 1, so the first entry gets no comma and each later one
        // does.
        for (const std::string& e : entries)
            tree += (tree.size() > 1 ? ",\n" : "") + e;
        Write("topicsandconvs.json", tree + "]");
        // "Chat A" is there twice on purpose, with "first" and "later", to show which of two equal
        // names is played.
        Write("convs.json", R"([
            {"name": "Chat A", "vocabulary": {}, "dialogue": [{"sentence": [{"text": "first"}]}]},
            {"name": "Chat B", "vocabulary": {}, "dialogue": [{"sentence": [{"text": "bee"}]}]},
            {"name": "Chat A", "vocabulary": {}, "dialogue": [{"sentence": [{"text": "later"}]}]}])");
        // The second selector gives the opening words of the picker under a topic; the test that
        // changes this file relies on that.
        Write("convselectors.json", Selectors);

        // The folder must be set before Start, because the manager finds its content through it.
        // The files themselves can still be replaced until then.
        driver.GetEngine().GetService<Platform::DataFolder>().SetPath(dir.string());
        messagesFile = (dir / "messages.txt").string();
        host = std::make_unique<Platform::DesktopHost>(Platform::DesktopHost::Options{messagesFile});
        host->Install();
    }
    ~Game()
    {
        // The host writes its messages file inside the folder, so it goes before the folder is
        // removed.
        host.reset();
        std::filesystem::remove_all(dir);
    }

    // Shared with the tests, which put it back after spoiling the file or derive a changed version
    // from it.
    static constexpr const char* Selectors = R"([
        {"vocabulary": {}, "dialogue": [{"sentence": [{"text": "Let's talk about"}]}]},
        {"vocabulary": {}, "dialogue": [{"sentence": [{"text": "I want"}]}]}])";

    std::string Pic(const std::string& name) const { return server.Url("/pics/" + name + ".png"); }
    void Write(const std::string& file, const std::string& text) const
    {
        // The stream is a temporary, so the file is replaced, flushed and closed by the end of
        // this statement, and the manager can read it whole on the next line.
        std::ofstream(dir / "content" / file) << text;
    }

    // Builds the scene and runs the first frame: the manager starts up.
    // `configure` sets the manager up before it starts.
    void Start(bool withReward = false, const std::function<void(QELGameManager&)>& configure = {})
    {
        Platform::Scene& scene = driver.GetScene();
        Platform::SceneObject* areaObject = scene.CreateObject("PlayArea");
        area = &areaObject->AddComponent<StandInPlayArea>();
        loading = scene.CreateObject("Loading");
        message = scene.CreateObject("Message");
        message->AddComponent<Platform::Text>();
        message->SetActive(false);
        if (withReward)
        {
            scratchObject = scene.CreateObject("Scratch");
            scratchObject->SetActive(false);
            Platform::SceneObject* done = scene.CreateObject("Done", scratchObject);
            done->AddComponent<Platform::Button>();
            scratch = &scratchObject->AddComponent<QELScratch>(QELScratchDef{.doneButton = done});
        }
        manager = &scene.CreateObject("GameManager")->AddComponent<QELGameManager>();
        manager->_playArea = areaObject;
        manager->_loadingText = loading;
        manager->_messageText = message;
        manager->_scratch = scratchObject;
        manager->SetServices(&driver.GetEngine().GetService<QELHelper>(), images.get(), nullptr);
        if (configure)
            configure(*manager);
        driver.StepFrame();
    }

    // Rubs the reward's card through the pointer until the cover is off.
    void ScratchOff()
    {
        // The moves sweep from x = 1000 to 1230 in steps of 10, all at y = 540, and the press at
        // 1200 makes the first stroke run back to 1000. A shorter sweep may leave too much of the
        // cover on for the reward to count as scratched.
        driver.PointerDown({1200, 540});
        for (int i = 0; i < 24; ++i)
            driver.PointerMove({1000.0f + 10.0f * static_cast<float>(i), 540});
        driver.PointerUp({1300, 540});
    }

    // Reads the file anew at each call, so it holds everything sent since the host was installed.
    std::vector<std::string> Messages() const { return ReadLines(messagesFile); }
    std::string MessageShown() const
    {
        // A hidden label counts as no message, whatever text it still holds.
        return message->ActiveSelf() ? message->GetComponent<Platform::Text>()->GetText() : "";
    }

    // Members are destroyed in reverse order, so the driver and its scene go before the picture
    // store and the server. The manager holds a plain pointer to the store, so keep the driver
    // declared after it.
    Testing::PictureServer server;
    std::filesystem::path dir;
    std::unique_ptr<CardImage> images;
    Platform::HeadlessDriver driver;
    std::string messagesFile;
    std::unique_ptr<Platform::DesktopHost> host;
    StandInPlayArea* area = nullptr;
    Platform::SceneObject* loading = nullptr;
    Platform::SceneObject* message = nullptr;
    Platform::SceneObject* scratchObject = nullptr;
    QELScratch* scratch = nullptr;
    QELGameManager* manager = nullptr;
    static inline int count = 0;
};

} // namespace

TEST(QELGameManagerTest, StartsUpWithTheStartMessageAndATopLevelPickerOfTopicsOnly)
{
    Platform::LogCapture log;
    Game game;
    game.Start();

    EXPECT_EQ(game.Messages(), std::vector<std::string>{R"({"Action": "Start"})"});
    ASSERT_EQ(game.area->loaded.size(), 1u);
    EXPECT_EQ(game.area->screens, std::vector<int>{0});
    EXPECT_EQ(game.area->turns[0], Turn::Left);
    EXPECT_FALSE(game.loading->ActiveSelf());
    EXPECT_EQ(game.manager->TopicStack().size(), 1u);

    // Three usable top-level topics: the conversation under "QEL" and the nameless topic are not offered.
    std::vector<std::string> names = game.area->OptionNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Animals", "Empty", "Food"}));
    for (const Phrase& p : game.area->Options())
        EXPECT_EQ(p.type, "Topic");
    EXPECT_NE(game.area->loaded[0]->vocabulary.Find("animals/top.png"), nullptr);

    EXPECT_TRUE(log.Contains("Contentdir : " + game.dir.string() + "/content"));
    // The nameless entry is reported on screen for a while, then the label goes; the start-up check's
    // line, a second in, counts what the checker found, and goes after its own time.
    // Where it is, as the authors' check says it: the log names the file by its path, the screen from
    // the data folder on.
    EXPECT_NE(game.MessageShown().find("content/topicsandconvs.json:9:1: [8]: entry left out: no name"),
              std::string::npos)
        << game.MessageShown();
    EXPECT_TRUE(log.Contains("content problem: " + game.dir.string() +
                             "/content/topicsandconvs.json:9:1: [8]: entry left out: no name"));
    game.driver.AdvanceSeconds(1.5f);
    EXPECT_NE(game.MessageShown().find("content problems: see the log"), std::string::npos)
        << game.MessageShown();
    game.driver.AdvanceSeconds(4.0f);
    EXPECT_NE(game.MessageShown(), "");
    game.driver.AdvanceSeconds(1.5f);
    EXPECT_EQ(game.MessageShown(), "");
}

TEST(QELGameManagerTest, OffersAtMostFourShuffledEntries)
{
    Game game;
    game.Start();
    // Six candidates for four places, passed in directly, so this test does not depend on the
    // fixture's tree.
    std::vector<Content> six;
    for (int i = 0; i < 6; ++i)
    {
        Content c;
        c.name = "T" + std::to_string(i);
        c.type = "topic";
        c.parents = {"QEL"};
        six.push_back(c);
    }
    // With an even shuffle a given topic misses one round with a chance of 1/3, and all 20 with
    // (1/3)^20, about 3 in ten billion. A failure here therefore points to the selection, not to
    // bad luck.
    std::set<std::string> seen;
    for (int round = 0; round < 20; ++round)
    {
        std::vector<Content> top = game.manager->GetToplevelTopics(six);
        ASSERT_EQ(top.size(), 4u);
        for (const Content& c : top)
            seen.insert(*c.name);
    }
    EXPECT_EQ(seen.size(), 6u) << "every topic gets its turn";
}

// The navigation table: topic, conversation, its end, back and refresh, with screens and stack.
TEST(QELGameManagerTest, NavigatesTheTopicStack)
{
    Game game;
    game.Start();
    StandInPlayArea& area = *game.area;
    // Kept to see later whether this very picker is played again or a new one is built.
    std::shared_ptr<Conversation> top = area.loaded.back();

    // Taking a topic logs the choice to the host, puts its picker on the stack (size 1 to 2) and
    // shows screen 1.
    area.Take("Animals");
    EXPECT_EQ(game.Messages().back(), R"({"Action": "LogContent", "Value": "Animals"})");
    EXPECT_EQ(area.screens.back(), 1);
    EXPECT_EQ(game.manager->TopicStack().size(), 2u);
    EXPECT_EQ(area.turns.back(), Turn::Right) << "the side of the event goes on";
    std::vector<std::string> under = area.OptionNames();
    std::sort(under.begin(), under.end());
    EXPECT_EQ(under, (std::vector<std::string>{"Chat A", "Pets"}));

    // A conversation is logged like a topic but not put on the stack, which stays at 2. That is
    // why its end, which takes one level off, lands on the top level and not on the Animals
    // picker.
    area.Take("Chat A");
    EXPECT_EQ(game.Messages().back(), R"({"Action": "LogContent", "Value": "Chat A"})");
    EXPECT_EQ(area.screens.back(), 2);
    EXPECT_EQ(area.loaded.back()->dialogue[0].sentence[0].text, "later") << "the later of two names";
    EXPECT_EQ(game.manager->TopicStack().size(), 2u);

    // Its end lands one level above the picker that offered it: the same top-level picker.
    area.End();
    EXPECT_EQ(area.loaded.back(), top);
    EXPECT_EQ(area.screens.back(), 0);
    EXPECT_EQ(game.manager->TopicStack().size(), 1u);

    // Back on the top level builds a new one; refresh too, and shows screen 1.
    area.Back();
    EXPECT_NE(area.loaded.back(), top);
    EXPECT_EQ(area.screens.back(), 0);
    std::shared_ptr<Conversation> second = area.loaded.back();
    area.Refresh();
    EXPECT_NE(area.loaded.back(), second);
    EXPECT_EQ(area.screens.back(), 1);
    EXPECT_EQ(game.manager->TopicStack().size(), 1u);

    // Deeper: back from a sub-topic plays its parent picker again, as it was.
    area.Take("Animals");
    // The stack grows to 2 with Animals and 3 with Pets, so one step back must uncover this
    // picker, and the pointer shows that it was not rebuilt or shuffled again.
    std::shared_ptr<Conversation> animals = area.loaded.back();
    area.Take("Pets");
    EXPECT_EQ(game.manager->TopicStack().size(), 3u);
    area.Back();
    EXPECT_EQ(area.loaded.back(), animals);
    EXPECT_EQ(area.screens.back(), 1);
    EXPECT_EQ(area.turns.back(), Turn::Left);
}

// Content faults leave the game on a working picker with the fault on screen.
TEST(QELGameManagerTest, AFaultyChoiceReplaysThePickerWithTheFaultShown)
{
    Game game({Entry("Late topic", "topic", "t7", "t2", "")});
    game.Start();
    StandInPlayArea& area = *game.area;
    area.Take("Food");
    // The stack is at 2 here, top level and Food. A faulty choice must leave both the stack and
    // this picker as they are.
    std::shared_ptr<Conversation> food = area.loaded.back();

    struct Case
    {
        std::string option, shown;
    };
    const Case cases[] = {
        {"Ghost chat", "no conversation named \"Ghost chat\""},
    };
    for (const Case& c : cases)
    {
        // The name is in the tree, so it is offered, but convs.json has no such conversation. The
        // fault only comes up when it is taken.
        area.Take(c.option);
        EXPECT_EQ(area.loaded.back(), food) << c.option;
        EXPECT_EQ(area.screens.back(), 1) << c.option;
        EXPECT_EQ(game.manager->TopicStack().size(), 2u) << c.option;
        EXPECT_NE(game.MessageShown().find(c.shown), std::string::npos) << game.MessageShown();
    }

    // A topic with no entries is not opened; the top-level picker plays again.
    area.Back();
    // This steps back from Food to the top level, so the picker to be replayed after the next
    // fault is the top-level one on screen 0.
    std::shared_ptr<Conversation> top = area.loaded.back();
    area.Take("Empty");
    EXPECT_EQ(area.loaded.back(), top);
    EXPECT_EQ(area.screens.back(), 0);
    EXPECT_NE(game.MessageShown().find("\"Empty\" has no entries"), std::string::npos) << game.MessageShown();

    // A topic added after start-up is reported, not opened.
    game.Write("topicsandconvs.json", "[" + Entry("Later", "topic", "t8", "QEL", game.Pic("l/l")) + "]");
    // The refresh reads the tree again, so "Later" is offered. Taking it still leaves the stack at
    // 1.
    game.area->Refresh();
    area.Take("Later");
    EXPECT_EQ(game.manager->TopicStack().size(), 1u);
    EXPECT_NE(game.MessageShown().find("no topic named \"Later\""), std::string::npos) << game.MessageShown();
}

// The picker files are parsed only when they changed, but a change shows at the very next picker,
// without a refresh, even when the new file has the old one's size.
TEST(QELGameManagerTest, AChangedTreeOrPickerFileShowsAtTheNextPicker)
{
    Game game;
    game.Start();
    StandInPlayArea& area = *game.area;
    // A tree with one topic and one conversation under it, so the picker under Animals has exactly
    // one option and needs no sorting.
    auto tree = [&](const std::string& chat) {
        return "[" + Entry("Animals", "topic", "t1", "QEL", game.Pic("animals/top")) + "," +
               Entry(chat, "conversation", "", "t1", game.Pic("z/z")) + "]";
    };
    game.Write("topicsandconvs.json", tree("Zoo chat"));
    // The picker on screen was built from the old tree, and Animals is in both. The picker built
    // by this choice already comes from the new file.
    area.Take("Animals");
    EXPECT_EQ(area.OptionNames(), std::vector<std::string>{"Zoo chat"});

    // The same sizes as before: only the bytes tell.
    game.Write("topicsandconvs.json", tree("Zoo chit"));
    game.Write(
        "convselectors.json",
        std::string(Game::Selectors).replace(std::string(Game::Selectors).find("I want"), 6, "I wish"));
    // The Animals picker on the stack is an old one, so it has to be left and taken again to be
    // built from the changed files.
    area.Back();
    area.Take("Animals");
    EXPECT_EQ(area.OptionNames(), std::vector<std::string>{"Zoo chit"});
    ASSERT_FALSE(area.loaded.back()->dialogue.empty());
    EXPECT_EQ(area.loaded.back()->dialogue[0].sentence[0].text, "I wish");
}

TEST(QELGameManagerTest, AnUnreadableTreeKeepsTheLastGoodReading)
{
    Game game;
    game.Start();
    // The text breaks off inside a string, as a file does when it is read in the middle of being
    // saved.
    game.Write("topicsandconvs.json", R"([{"name": "half)");
    game.area->Refresh();
    EXPECT_EQ(game.area->screens.back(), 1);
    // Three options are the usable topics of the first reading; nothing from the broken file got
    // in.
    EXPECT_EQ(game.area->Options().size(), 3u);
    EXPECT_NE(game.MessageShown().find("topicsandconvs.json"), std::string::npos);
}

// Live reload: a changed file is read at once, its problems shown; the conversation on screen plays
// on, and the next one comes from the new reading; a file caught half written keeps the last good one.
TEST(QELGameManagerTest, ChangedContentIsReadAtOnceAndPlayedFromTheNextPicker)
{
    Game game;
    game.Start();
    // The fixture's nameless topic is reported at every reading; the conversations' file only when bad.
    const auto convsReported = [&] {
        return ("\n" + game.MessageShown()).find("\ncontent/convs.json:") != std::string::npos;
    };
    game.area->Take("Animals");
    game.area->Take("Chat A");
    ASSERT_EQ(game.area->loaded.back()->dialogue[0].sentence[0].text, "later");
    const std::shared_ptr<Conversation> playing = game.area->loaded.back();

    game.Write("convs.json",
               R"([{"name": "Chat A", "vocabulary": {}, "dialogue": [{"sentence": [{"text": "new"}]}]},
                                 {"name": "Chat B", "vocabulary": {}, "dialogue": [{"sentence": [{"text": "x"}]}]}])");
    game.manager->ContentChanged();
    EXPECT_EQ(game.area->loaded.back(), playing) << "the conversation on screen plays on";
    EXPECT_EQ(playing->dialogue[0].sentence[0].text, "later");
    EXPECT_FALSE(convsReported()) << game.MessageShown();

    game.area->End();
    game.area->Take("Animals");
    game.area->Take("Chat A");
    EXPECT_EQ(game.area->loaded.back()->dialogue[0].sentence[0].text, "new");

    game.Write("convs.json", R"([{"name": "Chat A", "vocabulary": {}, "dia)");
    game.manager->ContentChanged();
    EXPECT_TRUE(convsReported()) << game.MessageShown();
    game.area->End();
    game.area->Take("Animals");
    game.area->Take("Chat A");
    EXPECT_EQ(game.area->loaded.back()->dialogue[0].sentence[0].text, "new") << "the last good reading";
}

TEST(QELGameManagerTest, WithoutAPickerTheMessageStaysUntilRefreshReadsTheFilesAgain)
{
    Game game;
    game.Write("convselectors.json", "[]");
    game.Start();
    EXPECT_EQ(game.Messages(), std::vector<std::string>{R"({"Action": "Start"})"});
    EXPECT_TRUE(game.area->loaded.empty());
    EXPECT_FALSE(game.loading->ActiveSelf());
    EXPECT_EQ(game.area->screens, std::vector<int>{0}) << "the refresh button shows";
    game.driver.AdvanceSeconds(10.0f);
    EXPECT_NE(game.MessageShown().find("content/convselectors.json:1:1: [0]: the top-level picker"),
              std::string::npos)
        << game.MessageShown();

    game.Write("convselectors.json", Game::Selectors);
    game.area->Refresh();
    ASSERT_EQ(game.area->loaded.size(), 1u);
    EXPECT_EQ(game.manager->TopicStack().size(), 1u);
    game.driver.AdvanceSeconds(5.5f);
    EXPECT_EQ(game.MessageShown(), "");
}

TEST(QELGameManagerTest, ConversationsUnreadableAtStartUpAreReadWhenOneIsTaken)
{
    Game game;
    // The pickers are built from the tree and the selectors, so start-up can go on without this
    // file.
    std::filesystem::remove(game.dir / "content" / "convs.json");
    game.Start();
    ASSERT_EQ(game.area->loaded.size(), 1u) << "the pickers do not need the conversations";
    EXPECT_NE(game.MessageShown().find("convs.json"), std::string::npos) << game.MessageShown();
    game.area->Take("Animals");
    game.area->Take("Chat A");
    EXPECT_EQ(game.area->screens.back(), 1) << "still missing: the picker again";
    game.Write("convs.json",
               R"([{"name": "Chat A", "vocabulary": {}, "dialogue": [{"sentence": [{"text": "now"}]}]}])");
    // No refresh and no change notice come between: taking the conversation is itself what makes
    // the manager try the missing file again.
    game.area->Take("Chat A");
    EXPECT_EQ(game.area->screens.back(), 2);
    EXPECT_EQ(game.area->loaded.back()->dialogue[0].sentence[0].text, "now");
}

// The start-up check logs its first findings and how many more there are, and counts them all on
// screen: the authors' tool lists every one.
TEST(QELGameManagerTest, TheStartUpCheckLogsItsFirstFindingsAndCountsThemAll)
{
    // The parent "nowhere" is no entry's id, so none of the 130 can be reached from a picker and
    // each gives at least one finding.
    std::vector<std::string> unreachable;
    for (int i = 0; i < 130; ++i)
        unreachable.push_back(
            Entry("Lost " + std::to_string(i), "conversation", "", "nowhere", "x/lost.png"));
    Platform::LogCapture log;
    Game game(unreachable);
    game.Start();
    // The check runs one second after start-up, so 1.1 s is just past it and its line still shows.
    game.driver.AdvanceSeconds(1.1f);
    std::vector<std::string> checked;
    for (const std::string& line : log.Lines())
        if (line.rfind("content check: ", 0) == 0)
            checked.push_back(line);
    // The extra line is the closing one that says how many more there are. The index 50 used below
    // needs StartupCheckLines to be above 50, or it would hit that closing line.
    ASSERT_EQ(checked.size(), QELGameManager::StartupCheckLines + 1);
    EXPECT_NE(checked[50].find("never offered"), std::string::npos) << checked[50];
    // Each logged finding with its place in the file.
    EXPECT_TRUE(std::regex_search(checked[50], std::regex(R"(topicsandconvs\.json:[0-9]+:[0-9]+: )")))
        << checked[50];
    const std::string shown = game.MessageShown();
    const size_t at = shown.find(" content problems: see the log");
    ASSERT_NE(at, std::string::npos) << shown;
    // Goes back from the phrase to the start of its line and reads the number there; stoul stops
    // at the space. On the label's first line rfind finds nothing, and npos + 1 wraps to 0, which
    // is the right start.
    const size_t count = std::stoul(shown.substr(shown.rfind('\n', at) + 1));
    // At least 130 and not exactly, because the fixture's own entries, such as the nameless topic,
    // are counted too.
    EXPECT_GE(count, 130u) << shown;
    // If 140 were found and 100 of them logged, the closing line would have to say 40 more.
    EXPECT_EQ(checked.back(), "content check: " + std::to_string(count - QELGameManager::StartupCheckLines) +
                                  " more (qel-content check lists them all)");
}

// A character that no font of the device has is logged by the start-up check, but a child is never
// shown a notice for it: only the content's own problems are counted on the screen.
TEST(QELGameManagerTest, AFontTheDeviceLacksIsLoggedButNeverShown)
{
    for (const bool alsoAContentProblem : {false, true})
    {
        Platform::LogCapture log;
        Game game;
        game.Write("topicsandconvs.json",
                   "[" + Entry("Talk", "topic", "talk", "QEL", game.Pic("talk/top")) + ",\n" +
                       Entry("Chat 1", "conversation", "", "talk", game.Pic("talk/chat")) + "]");
        const std::string talk = R"({"vocabulary": {"t": {"symbolId": "t", "symbolUri": ")" +
                                 game.Pic("talk/t") +
                                 R"("}}, "dialogue": [{"sentence": [{"text": "Talk", "symbolId": "t"}]}]})";
        game.Write("convselectors.json", "[" + talk + ", " + talk + "]");
        const std::string next = alsoAContentProblem ? R"(, "next": 7)" : "";
        game.Write("convs.json",
                   R"([{"name": "Chat 1", "vocabulary": {"s": {"symbolId": "s", "symbolUri": ")" +
                       game.Pic("talk/s") +
                       R"("}}, "dialogue": [{"sentence": [{"text": "box \udbff\udffd", "symbolId": "s"}])" +
                       next + "}]}]");
        game.Start();
        game.driver.AdvanceSeconds(1.5f);
        EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(), [](const std::string& line) {
            return line.find("no font has U+10FFFD") != std::string::npos;
        })) << alsoAContentProblem;
        if (alsoAContentProblem)
            EXPECT_NE(game.MessageShown().find("1 content problem: see the log"), std::string::npos)
                << game.MessageShown();
        else
            EXPECT_EQ(game.MessageShown().find("content problem"), std::string::npos) << game.MessageShown();
    }
}

// A large conversations file is read while the first picker shows: a conversation taken waits for
// the reading, and its problems come in at the start-up check's time in every run.
// A conversations file large enough to be read off the game thread, its one problem at its end.
std::string LargeConversations()
{
    std::string convs =
        R"([{"name": "Chat A", "vocabulary": {}, "dialogue": [{"sentence": [{"text": "big"}]}]})";
    const std::string filler(1000, 'w');
    for (int i = 0; convs.size() < QELGameManager::BackgroundReadBytes + 1000; ++i)
        convs += R"(,{"name": "Filler )" + std::to_string(i) +
                 R"(", "vocabulary": {}, "dialogue": [{"sentence": [{"text": ")" + filler + R"("}]}]})";
    return convs + R"(,{"name": "Broken", "vocabulary": {}, "dialogue": 7}])";
}

TEST(QELGameManagerTest, ALargeConversationsFileIsReadWhileTheFirstPickerShows)
{
    const std::string convs = LargeConversations();
    for (const bool takeAtOnce : {true, false})
    {
        SCOPED_TRACE(takeAtOnce ? "a conversation taken at once" : "nothing taken");
        Platform::LogCapture log;
        Game game;
        game.Write("convs.json", convs);
        game.Start();
        ASSERT_EQ(game.area->loaded.size(), 1u);
        EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(), [](const std::string& line) {
            return line.find("read while the game starts") != std::string::npos;
        }));
        if (takeAtOnce)
        {
            game.area->Take("Animals");
            game.area->Take("Chat A");
            ASSERT_EQ(game.area->screens.back(), 2);
            EXPECT_EQ(game.area->loaded.back()->dialogue[0].sentence[0].text, "big");
        }
        else
        {
            game.driver.AdvanceSeconds(0.5f);
            EXPECT_EQ(game.MessageShown().find("].dialogue: expected an array"), std::string::npos)
                << game.MessageShown();
            game.driver.AdvanceSeconds(0.6f);
        }
        EXPECT_NE(game.MessageShown().find("].dialogue: expected an array"), std::string::npos)
            << game.MessageShown();
    }
}

// Taken in when done (a window's or a page's real clock), the start-up work never holds a frame up,
// however long it takes: the game runs past the fixed time without it, a conversation taken meanwhile
// shows the loading label and plays once the conversations are in, with their problems then.
TEST(QELGameManagerTest, TakenInWhenDoneTheStartUpWorkNeverHoldsAFrame)
{
    // The reading threads wait here until the test lets them go; a frame that waited for them would
    // hold the test until the deadline lets them go instead, which the test sees.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> lapsed{false};
    Platform::LogCapture log;
    Game game;
    game.Write("convs.json", LargeConversations());
    game.Start(false, [&](QELGameManager& manager) {
        manager.backgroundTakeIn = QELGameManager::BackgroundTakeIn::WhenDone;
        manager.backgroundGate = [released, &lapsed] {
            if (released.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
                lapsed = true;
        };
    });
    ASSERT_EQ(game.area->loaded.size(), 1u);
    game.driver.AdvanceSeconds(2.0f); // past StartupCheckSeconds
    game.area->Take("Animals");
    game.area->Take("Chat A");
    game.driver.AdvanceSeconds(0.5f);
    EXPECT_FALSE(lapsed) << "a frame waited for the reading threads";
    EXPECT_EQ(game.area->loaded.size(), 2u) << "Chat A waits for the conversations";
    EXPECT_TRUE(game.loading->ActiveSelf()) << "and says why nothing comes";
    EXPECT_EQ(game.MessageShown().find("].dialogue: expected an array"), std::string::npos);

    release.set_value();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (game.area->loaded.size() < 3 && std::chrono::steady_clock::now() < deadline)
        game.driver.StepFrame();
    ASSERT_EQ(game.area->loaded.size(), 3u);
    EXPECT_EQ(game.area->loaded.back()->dialogue[0].sentence[0].text, "big");
    EXPECT_EQ(game.area->screens.back(), 2);
    EXPECT_FALSE(game.loading->ActiveSelf());
    EXPECT_NE(game.MessageShown().find("].dialogue: expected an array"), std::string::npos)
        << game.MessageShown();

    // A problem met in play in the large file is shown at once with the file's path, and logged with
    // its line and column once they are found off the game thread.
    game.area->onContentError(ContentError("convs.json", "[1].name", "a made-up fault"));
    EXPECT_NE(game.MessageShown().find("content/convs.json: [1].name: a made-up fault"), std::string::npos)
        << game.MessageShown();
    const std::string located = "content problem: " + game.dir.string() + "/content/convs.json:1:";
    const auto logged = [&] {
        return std::any_of(log.Lines().begin(), log.Lines().end(), [&](const std::string& line) {
            return line.rfind(located, 0) == 0 &&
                   line.find(": [1].name: a made-up fault") != std::string::npos;
        });
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!logged() && std::chrono::steady_clock::now() < until)
        game.driver.StepFrame();
    EXPECT_TRUE(logged());
}

// A host bridge whose receiving class is missing, as the check finds it on a device.
struct MissingHost : IQELHostBridge
{
    void CheckHost() override { throw std::runtime_error("no class com.example.Receiver"); }
    void SendMessageToRN(const std::string& m) override { sent.push_back(m); }
    void SendMessage(const std::string& k, const std::string& v) override { sent.push_back(k + v); }
    std::vector<std::string> sent;
};

TEST(QELGameManagerTest, AMissingHostEndsStartUpWithTheReasonShown)
{
    Game game;
    MissingHost host;
    // The game's own manager starts normally with the working host and is not looked at again.
    game.Start();
    // A second manager on the same scene, started with the failing host.
    Platform::Scene& scene = game.driver.GetScene();
    Platform::SceneObject* areaObject = scene.CreateObject("OtherArea");
    auto& area = areaObject->AddComponent<StandInPlayArea>();
    Platform::SceneObject* message = scene.CreateObject("OtherMessage");
    message->AddComponent<Platform::Text>();
    auto& manager = scene.CreateObject("OtherManager")->AddComponent<QELGameManager>();
    // Only the play area and the message label are wired, which is all that this failure needs.
    manager._playArea = areaObject;
    manager._messageText = message;
    manager.SetServices(&host, game.images.get(), nullptr);
    // Long enough for any timed message to have gone, so the reason still on the label shows that
    // it stays.
    game.driver.AdvanceSeconds(10.0f);
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(area.loaded.empty());
    EXPECT_TRUE(message->ActiveSelf());
    EXPECT_NE(message->GetComponent<Platform::Text>()->GetText().find("no class com.example.Receiver"),
              std::string::npos);
}

// The reward follows a conversation, not a picker, that asked and was answered at the first try.
TEST(QELGameManagerTest, OffersTheRewardAfterAConversationAnsweredAtTheFirstTry)
{
    struct Case
    {
        bool asked, firstTime, setting, offered;
    };
    // All three conditions must hold: the first case has them, and each of the others lacks just
    // one.
    const Case cases[] = {
        {true, true, true, true},
        {false, true, true, false},
        {true, false, true, false},
        {true, true, false, false},
    };
    for (const Case& c : cases)
    {
        Game game;
        game.Start(true);
        // Set after start-up, which works because the manager looks at it when a conversation
        // ends.
        game.manager->_offerReward = c.setting;
        StandInPlayArea& area = *game.area;
        area.asked = c.asked;
        area.firstTime = c.firstTime;
        area.Take("Animals"); // a picker: never rewarded
        EXPECT_FALSE(game.scratchObject->ActiveSelf());
        area.Take("Chat A");
        // Counts the loads so far, so that both a navigation too early and a second one on the
        // click would show up.
        const size_t before = area.loaded.size();
        area.End();
        EXPECT_EQ(game.scratchObject->ActiveSelf(), c.offered);
        if (!c.offered)
            continue;
        EXPECT_EQ(area.loaded.size(), before) << "the game waits for the done button";
        // The cover comes off before the button is clicked, as a player would do it; the click
        // then hides the reward and makes the navigation that the end had put off.
        game.ScratchOff();
        game.scratch->_doneButton->GetComponent<Platform::Button>()->Click();
        EXPECT_FALSE(game.scratchObject->ActiveSelf());
        EXPECT_EQ(area.loaded.size(), before + 1);
        EXPECT_EQ(area.screens.back(), 0);
        // A second reward: one listener, one navigation per click.
        area.Take("Animals");
        area.Take("Chat A");
        area.End();
        ASSERT_TRUE(game.scratchObject->ActiveSelf());
        // The reward object is used again. If each offer added its listener without taking the old
        // one away, the second click would navigate twice.
        EXPECT_EQ(game.scratch->_doneButton->GetComponent<Platform::Button>()->ListenerCount(), 1u);
        EXPECT_FALSE(game.scratch->IsScratched()) << "a fresh count";
        game.ScratchOff();
        game.scratch->_doneButton->GetComponent<Platform::Button>()->Click();
        EXPECT_EQ(game.manager->TopicStack().size(), 1u);
    }
}

// The settings are the profile's: the data folder's are not read, and a bad one is named by its path.
TEST(QELGameManagerTest, TheSettingsComeFromTheProfileFolder)
{
    Game game;
    const std::filesystem::path profile = game.dir / "profiles" / "anna";
    std::filesystem::create_directories(profile);
    std::ofstream(game.dir / "settings.json") << R"({"tapToPlace": false})";
    std::ofstream(profile / "settings.json") << R"({"holdTime": "long"})";
    game.driver.GetEngine().GetService<Platform::DataFolder>().SetProfilePath(profile.string());
    game.Start();
    const QELSettings& settings = game.driver.GetEngine().GetService<QELSettings>();
    EXPECT_TRUE(settings.Get().tapToPlace) << "the data folder's settings are not the player's";
    EXPECT_NE(game.MessageShown().find("profiles/anna/settings.json:1:14: holdTime: expected a number"),
              std::string::npos)
        << game.MessageShown();

    std::ofstream(profile / "settings.json") << R"({"holdTime": 0.5})";
    game.area->Refresh();
    EXPECT_EQ(settings.Get().holdTime, 0.5f);
}

TEST(QELGameManagerTest, BadSettingsAreShownWithTheirPathAndTheGameRunsWithTheDefaultsUntilARefresh)
{
    Game game;
    std::ofstream(game.dir / "settings.json") << R"({"holdTime": "long", "tapToPlace": false})";
    game.Start();
    const QELSettings& settings = game.driver.GetEngine().GetService<QELSettings>();
    EXPECT_NE(
        game.MessageShown().find("settings.json:1:14: holdTime: expected a number of seconds, got a string; "
                                 "the default 0 is used"),
        std::string::npos)
        << game.MessageShown();
    EXPECT_EQ(settings.Get().holdTime, 0.0f);
    EXPECT_FALSE(settings.Get().tapToPlace) << "the good values are taken";
    EXPECT_EQ(game.area->loaded.size(), 1u) << "the picker plays";

    std::ofstream(game.dir / "settings.json") << R"({"holdTime": 0.5})";
    game.area->Refresh();
    EXPECT_EQ(settings.Get().holdTime, 0.5f);
    EXPECT_TRUE(settings.Get().tapToPlace);
    EXPECT_EQ(game.driver.GetInput().GetTouchFilter().holdTime, 0.5f) << "the pointer filters with it";
}
