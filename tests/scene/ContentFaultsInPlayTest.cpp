// Faulty content met in play, through the pointer, wherever it is met: the game says what is wrong,
// ends what cannot go on and plays on.
#include "board/BasicSlot.h"
#include "board/QELFloatingBlocks.h"
#include "cards/Card.h"
#include "cards/MovableChargedObject.h"
#include "cards/QELIconButton.h"
#include "cards/QELSentenceCard.h"
#include "flow/QELGameManager.h"
#include "flow/QELPlayArea.h"
#include "platform/core/Handle.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Text.h"
#include "platform/host/HostBridge.h"
#include "platform/net/DataFolder.h"
#include "scene/GameScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

using namespace QEL;
using namespace Platform;
using nlohmann::json;
namespace fs = std::filesystem;

namespace
{

// A file that cannot be opened reads as empty, and the parser throws on empty or malformed input,
// so a wrong path ends the test instead of giving an empty value.
json Read(const fs::path& file)
{
    std::ifstream in(file);
    return json::parse(in);
}

// Replaces the whole file, indented by two spaces with each member on its own line. The line and
// column a test expects in a message follow from this layout, not from the demo's own. The unnamed
// stream closes at the end of the statement, so the text is on disk before the game reads it.
void Write(const fs::path& file, const json& value)
{
    std::ofstream(file) << value.dump(2);
}

struct Fault
{
    // Also becomes the test's name, so two entries must still differ once their punctuation has
    // turned into underscores.
    const char* where;
    // Makes the demo's content faulty in place.
    std::function<void(const fs::path& content)> make;
    const char* shown; // a piece of the message the game shows
};

// Every conversation of the demo gets `dialogue`, so that whichever one the pointer takes meets it.
std::function<void(const fs::path&)> EveryDialogue(const char* dialogue)
{
    // Only the pointer is captured, which suits string literals as they live for the whole
    // program. The text is parsed when the fault is made, not while the table is being
    // initialised.
    return [dialogue](const fs::path& content) {
        json convs = Read(content / "convs.json");
        for (json& c : convs)
            c["dialogue"] = json::parse(dialogue);
        Write(content / "convs.json", convs);
    };
}

const Fault kFaults[] = {
    {"a first sentence that cannot be made",
     EveryDialogue(R"([{"sentence": [{"text": "I want"}, {"choices": []}]}])"),
     "a choice needs at least one option"},
    {"the pictures of a conversation",
     [](const fs::path& content) {
         json convs = Read(content / "convs.json");
         // The first entry is copied whole under a second key, so two pictures of one conversation
         // carry the same symbolId.
         for (json& c : convs)
             c["vocabulary"]["again"] = c["vocabulary"].begin().value();
         Write(content / "convs.json", convs);
     },
     "have the same symbolId"},
    {"an attachment whose next object lacks the option",
     EveryDialogue(R"([{"sentence": [{"choices": [{"text": "yes", "symbolId": "yes"},
                                                   {"text": "no", "symbolId": "no"}]}],
                        "next": {"maybe": 1}},
                       {"sentence": [{"text": "fine"}]}])"),
     "next"},
    {"a send whose next is outside the dialogue",
     EveryDialogue(R"([{"sentence": [{"text": "hello"}], "next": 99}])"), "is outside the dialogue"},
    {"a send whose next is a string", EveryDialogue(R"([{"sentence": [{"text": "hello"}], "next": "one"}])"),
     "expected an integer, an object or null"},
    {"a topic's picker",
     [](const fs::path& content) {
         json pickers = Read(content / "convselectors.json");
         // Entry 0 is the top-level picker and stays playable, so the fault waits until a topic is
         // taken. 1e20 is a valid JSON number but beyond a 64-bit integer, whose unsigned limit is
         // about 1.8e19.
         pickers[1]["dialogue"][0]["next"] = 1e20;
         Write(content / "convselectors.json", pickers);
     },
     "convselectors.json"},
};

class ContentFaultInPlay : public ::testing::TestWithParam<Fault>
{
protected:
    // The order matters: the content is made faulty and the data folder set before the scene is
    // built, and the host is in place by then to record the first messages.
    ContentFaultInPlay()
    {
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const char* part : {"content", "images"})
            fs::copy(fs::path(QEL_SOURCE_DIR) / "demo" / part, dir / part, fs::copy_options::recursive);
        GetParam().make(dir / "content");
        HostBridge::SetDesktopHost(
            [this](const std::string&, const std::string&, const std::string& m) { messages.push_back(m); });
        driver.GetEngine().GetService<DataFolder>().SetPath(dir.string());
        driver.Seed(4);
        parts = GameScene::Build(driver.GetScene());
        board = parts.playArea->GetComponent<QELFloatingBlocks>();
        driver.StepFrame();
        driver.AdvanceSeconds(1.2f);
    }
    // The host callback holds this fixture's address, so it is taken out before the members it
    // writes to are destroyed.
    ~ContentFaultInPlay() override
    {
        HostBridge::SetDesktopHost(nullptr);
        fs::remove_all(dir);
    }

    Vec2 Pixels(Vec2 world) { return driver.ScreenPointOf({world.x, world.y, 0}); }
    // Empty when the label is missing or inactive, so old text left in a hidden label does not
    // count as shown.
    std::string Shown()
    {
        SceneObject* label = driver.GetScene().Find("ContentMessage", true);
        return label != nullptr && label->ActiveSelf() ? label->GetComponent<Text>()->GetText() : "";
    }
    // The refresh button serves as the sign of a picker: it is active on the topic screens and
    // hidden during a conversation.
    bool OnAPicker() const
    {
        QELIconButton* refresh = parts.playArea->RefreshButton();
        return refresh != nullptr && refresh->Object()->ActiveInHierarchy();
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
            // The card may go mid-drag: a fault at its attachment ends the conversation.
            const Handle<QELSentenceCard> held(card);
            // The pointer goes along a straight line in steps of a twentieth of the way, and stops
            // early once the card is attached or gone. The handle is tested before it is used, on
            // every step.
            driver.PointerDown(Pixels(from));
            for (int i = 1; i <= 20 && held.Get() != nullptr && !held->Selected(); ++i)
                driver.PointerMove(Pixels(from + (to - from) * (static_cast<float>(i) / 20.0f)));
            // Sent even when the card has gone, so that the next drag starts with the pointer up.
            driver.PointerUp(Pixels(to));
            Wait(1.2f);
            // True means a drag was tried, not that the card attached, so callers must limit their
            // repeats.
            return true;
        }
        return false;
    }
    // Plays what is on screen for one sentence: its cards, then the swipe when it is ready.
    void PlayOn()
    {
        // The condition does the work: it attaches cards until the sentence is ready, none is
        // attracted or 20 drags are made.
        for (int guard = 0; guard < 20 && !board->IsReady() && AttachOne(); ++guard)
        {
        }
        if (board->IsReady())
        {
            // A left turn is swiped to the right, from x 1200 to 1500, and any other to the left,
            // down to 900.
            const float dx = board->ShownTurn() == Turn::Left ? 300.0f : -300.0f;
            driver.PointerDown({1200, 1070});
            driver.PointerMove({1200 + dx / 2, 1070});
            driver.PointerUp({1200 + dx, 1070});
        }
        Wait(5.5f);
    }
    // Game time goes on; what the message label shows meanwhile is kept in `seen`.
    void Wait(float seconds)
    {
        // Time passes in whole quarters of a second: 1.2 takes five steps and lasts 1.25, 5.5
        // takes exactly 22. A message that comes and goes between two samples is not kept.
        for (float t = 0.0f; t < seconds; t += 0.25f)
        {
            driver.AdvanceSeconds(0.25f);
            seen += Shown() + "\n";
        }
    }
    // Searching backwards from position 0 can match only at the start, so this counts the messages
    // that begin with the LogContent action.
    int Logged() const
    {
        int n = 0;
        for (const std::string& m : messages)
            n += m.rfind(R"({"Action": "LogContent")", 0) == 0 ? 1 : 0;
        return n;
    }

    // The process id keeps test processes running at the same time out of each other's folders.
    fs::path dir = fs::temp_directory_path() / ("qel-content-faults-" + std::to_string(::getpid()));
    std::vector<std::string> messages;
    // Grows over the whole test and is not cleared, so a message that has already gone from the
    // screen is still found.
    std::string seen;
    HeadlessDriver driver{2400, 1080, 1.0f / 60.0f};
    GameScene::Parts parts;
    QELFloatingBlocks* board = nullptr;
};

} // namespace

TEST_P(ContentFaultInPlay, IsShownAndTheGamePlaysOn)
{
    const Fault& fault = GetParam();
    // Topics, then a conversation, then its sentences, until the fault is met.
    bool met = false;
    // `seen` is searched after each sentence, and twelve rounds bound the walk if the fault is not
    // met.
    for (int guard = 0; guard < 12 && !met; ++guard)
    {
        PlayOn();
        met = seen.find(fault.shown) != std::string::npos;
    }
    ASSERT_TRUE(met) << seen;
    // Its file from the data folder on, and the line and column its JSON path points at.
    EXPECT_TRUE(std::regex_search(seen, std::regex(R"((^|\n)content/[a-z]+\.json:[0-9]+:[0-9]+: \[)")))
        << seen;
    EXPECT_TRUE(OnAPicker()) << "back on a picker after " << fault.where;

    // The picker plays on: another entry can be taken through the pointer.
    const int before = Logged();
    // Compared with the count taken after the fault, as the topics on the way there were logged
    // too.
    for (int guard = 0; guard < 3 && Logged() == before; ++guard)
        PlayOn();
    EXPECT_GT(Logged(), before) << "a picker's entry taken after " << fault.where;
}

INSTANTIATE_TEST_SUITE_P(Where, ContentFaultInPlay, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& param) {
                             std::string name;
                             // Test names may hold only letters, digits and underscores: "a
                             // topic's picker" becomes "a_topic_s_picker". The cast is needed
                             // because isalnum is undefined for negative char values.
                             for (const char* c = param.param.where; *c != '\0'; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// The top-level picker itself cannot be played: the report stays with the refresh button, which
// plays the mended file.
TEST(ContentFaultAtStartUp, StaysWithRefreshWhichPlaysTheMendedFile)
{
    const fs::path dir =
        fs::temp_directory_path() / ("qel-content-faults-start-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* part : {"content", "images"})
        fs::copy(fs::path(QEL_SOURCE_DIR) / "demo" / part, dir / part, fs::copy_options::recursive);
    // Kept unchanged, to be written back later as the mended file.
    const json good = Read(dir / "content" / "convselectors.json");
    json bad = good;
    bad[0]["dialogue"][0]["next"] = "somewhere";
    Write(dir / "content" / "convselectors.json", bad);

    HeadlessDriver driver{2400, 1080, 1.0f / 60.0f};
    driver.GetEngine().GetService<DataFolder>().SetPath(dir.string());
    GameScene::Parts parts = GameScene::Build(driver.GetScene());
    driver.StepFrame();
    // Longer than the 5.5 seconds after which the play tests find an ordinary message gone, so a
    // label still active here is one that stays.
    driver.AdvanceSeconds(8.0f);
    SceneObject* label = driver.GetScene().Find("ContentMessage", true);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->ActiveSelf()) << "the report stays";
    EXPECT_NE(
        label->GetComponent<Text>()->GetText().find("content/convselectors.json:5:17: [0].dialogue[0].next"),
        std::string::npos)
        << label->GetComponent<Text>()->GetText();
    QELIconButton* refresh = parts.playArea->RefreshButton();
    ASSERT_NE(refresh, nullptr);
    ASSERT_TRUE(refresh->Object()->ActiveInHierarchy());

    // Mended while the game is running, and before the tap, so refresh has to read the file again
    // to play it.
    Write(dir / "content" / "convselectors.json", good);
    const Vec3 at = refresh->Object()->Position();
    driver.Tap(driver.ScreenPointOf(at));
    driver.AdvanceSeconds(1.2f);
    EXPECT_EQ(parts.manager->TopicStack().size(), 1u) << "the top-level picker plays";
    driver.AdvanceSeconds(6.0f);
    EXPECT_FALSE(label->ActiveSelf()) << "and the report goes in its time";
    fs::remove_all(dir);
}
