/*
 * Plays a copy of the demo in a headless driver and checks the band of sentences already sent:
 * what it lists, where it sits on the screen, what a tap, a key or a stroke on it does, and when
 * it empties. One fixture builds the scene, plays it by keys and turns scene objects into pixel
 * rectangles; a second one adds strokes and caption positions. Start has to run first in their
 * tests, since it fills the scene parts and the board pointer that the helpers use. Messages to
 * the host are collected in one list, which the tests clear just before the step they measure. The
 * caption size test stands apart and builds a bare canvas of its own.
 */
#include "flow/QELHistory.h"

#include "layout/Dimensions.h"
#include "layout/QELSettings.h"

#include "board/IQELSlots.h"
#include "board/QELFloatingBlocks.h"
#include "cards/Card.h"
#include "cards/Draggable.h"
#include "cards/QELIconButton.h"
#include "cards/QELSentenceCard.h"
#include "flow/QELGameManager.h"
#include "flow/QELKeyFocus.h"
#include "flow/QELPlayArea.h"
#include "media/QELHelper.h"
#include "platform/core/Camera.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Text.h"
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

// An axis-aligned box with lo at or below hi on both axes; Overlaps relies on that order.
struct Rect
{
    Vec2 lo, hi; // screen pixels
    bool Overlaps(const Rect& o) const
    {
        // Strict comparisons, so boxes that only share an edge do not overlap: spans 0 to 10 and
        // 10 to 20 fail at 10 < 10.
        return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y;
    }
};

// One test parameter: settings is written unchanged as the run's settings.json, and name becomes
// the suffix of the test's name.
struct ScreenSize
{
    int width, height;
    const char* settings;
    const char* name;
};

// The whole game on a copy of the demo with the history on, played by keys at one screen size.
class HistoryTest : public ::testing::TestWithParam<ScreenSize>
{
protected:
    ~HistoryTest() override
    {
        // The handler installed in Start captures this, so it is taken out here, before the
        // messages list it writes to is destroyed.
        HostBridge::SetDesktopHost(nullptr);
        std::filesystem::remove_all(dir);
    }

    void Start()
    {
        // A fixed seed makes the same play come up in each run, whatever ran before.
        driver.Seed(4);
        // Clears what an earlier run may have left under the same name, so that the copy below
        // starts from an empty folder.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        for (const char* part : {"content", "images"})
            std::filesystem::copy(std::filesystem::path(QEL_SOURCE_DIR) / "demo" / part, dir / part,
                                  std::filesystem::copy_options::recursive);
        std::ofstream(dir / "settings.json") << GetParam().settings;
        // Installed before the scene is built, so messages sent while it is being built are
        // recorded too. Only the third argument, the message, is kept.
        HostBridge::SetDesktopHost(
            [this](const std::string&, const std::string&, const std::string& m) { messages.push_back(m); });
        // The folder is named only after the content, images and settings are all in it, and
        // before Build creates the scene.
        driver.GetEngine().GetService<DataFolder>().SetPath(dir.string());
        parts = GameScene::Build(driver.GetScene());
        board = parts.playArea->GetComponent<QELFloatingBlocks>();
        driver.StepFrame();
        driver.AdvanceSeconds(1.2f);
    }

    Rect ScreenRectOf(const SceneObject* o)
    {
        // Projects all four corners and takes their extremes, so the box still encloses an object
        // that is rotated or mirrored.
        const Vec2 half = o->Size() * 0.5f;
        // Starts inside out, with lo huge and hi hugely negative, so the first corner sets both
        // bounds.
        Rect r{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        for (const Vec2 c :
             {Vec2{-half.x, -half.y}, Vec2{half.x, half.y}, Vec2{-half.x, half.y}, Vec2{half.x, -half.y}})
        {
            const Vec2 s = driver.ScreenPointOf(o->TransformPoint({c.x, c.y, 0}));
            r.lo = {std::min(r.lo.x, s.x), std::min(r.lo.y, s.y)};
            r.hi = {std::max(r.hi.x, s.x), std::max(r.hi.y, s.y)};
        }
        return r;
    }
    Rect Band()
    {
        const Dimensions& d = Dimensions::Of(driver.GetEngine());
        // The band's location is a world point and goes through the camera, while its size is
        // added as it is, in screen pixels.
        const Vec2 c = driver.GetEngine().GetService<Camera>().WorldToScreen(d.GetHistoryBandLocation());
        const Vec2 half = d.GetHistoryBandSize() * 0.5f;
        return {c - half, c + half};
    }
    // Every card on the board (with its caption), every shown slot and every shown button.
    void ExpectNothingOverTheBand(const std::string& when)
    {
        const Rect band = Band();
        // Objects that are null, hidden or without width cover nothing and are passed over. A
        // failure here does not stop the sweep, so one call can report several objects.
        auto check = [&](const SceneObject* o, const char* what) {
            if (o == nullptr || !o->ActiveInHierarchy() || o->Size().x <= 0.0f)
                return;
            EXPECT_FALSE(ScreenRectOf(o).Overlaps(band)) << what << " " << o->Name() << " " << when;
        };
        for (IQELCard* c : board->GetSentenceCards())
        {
            auto* card = dynamic_cast<QELSentenceCard*>(c);
            if (card == nullptr || card->GetCard() == nullptr)
                continue;
            check(card->GetCard()->Object(), "card");
            // Goes one level down, because a caption can reach beyond the card's own rectangle.
            for (const SceneObject* child : card->GetCard()->Object()->Children())
                check(child, "card part");
        }
        // Slots and buttons stay whole on the screen as well.
        const Rect screen{{0.0f, 0.0f},
                          {static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)}};
        // Tests the object against the band and then against the screen. The null and hidden test
        // is repeated since the return in check leaves only check.
        auto onScreen = [&](const SceneObject* o, const char* what) {
            check(o, what);
            if (o == nullptr || !o->ActiveInHierarchy())
                return;
            const Rect r = ScreenRectOf(o);
            // Half a pixel of slack on each side absorbs rounding in the projection.
            EXPECT_TRUE(r.lo.x >= screen.lo.x - 0.5f && r.lo.y >= screen.lo.y - 0.5f &&
                        r.hi.x <= screen.hi.x + 0.5f && r.hi.y <= screen.hi.y + 0.5f)
                << what << " " << o->Name() << " off the screen " << when;
        };
        // While cards are still to be placed (once sent, the slots drive off the screen).
        const std::vector<QELKeyFocus::Target> targets = parts.focus->Targets();
        // A focus target of kind Card means that something is left to place; without one, the
        // slots are held only to staying off the band.
        const bool building = std::any_of(targets.begin(), targets.end(),
                                          [](const QELKeyFocus::Target& t) { return t.kind == Kind::Card; });
        if (IQELSlots* rail = board->Rail())
            for (const SceneObject* slot : rail->GetSlots())
                building ? onScreen(slot, "slot") : check(slot, "slot");
        for (QELIconButton* b : {parts.playArea->BackButton(), parts.playArea->SettingsButton(),
                                 parts.playArea->RefreshButton()})
            if (b != nullptr)
                onScreen(b->_icon, "button");
    }
    // Takes the right option where one is attracted, else the first card, else sends.
    bool TakeNext()
    {
        // Kept in a local for the whole call, because pick points into this vector.
        const std::vector<QELKeyFocus::Target> targets = parts.focus->Targets();
        const QELKeyFocus::Target* pick = nullptr;
        for (const QELKeyFocus::Target& t : targets)
        {
            if (t.kind != Kind::Card)
                continue;
            if (pick == nullptr)
                pick = &t;
            // The first card is already the fallback; a card whose phrase is the correct choice
            // replaces it, wherever it stands in the focus order.
            for (IQELCard* c : board->GetSentenceCards())
            {
                auto* card = dynamic_cast<QELSentenceCard*>(c);
                if (card->GetCard()->Object() == t.object && board->PhraseOf(card) != nullptr &&
                    board->PhraseOf(card)->IsCorrectChoice())
                    pick = &t;
            }
        }
        // Sends only when no card is left to take, so a ready sentence with a card still among the
        // targets gets that card first.
        if (pick == nullptr && board->IsReady())
        {
            driver.PressKey(Key::Enter);
            return true;
        }
        // Nothing can be done yet; the callers respond by letting game time pass and trying again.
        if (pick == nullptr)
            return false;
        // Steps the focus round to the pick; the limit of 20 keeps a target that is never reached
        // from hanging the test.
        for (int i = 0; i < 20 && parts.focus->Focused() != pick->object; ++i)
            driver.PressKey(Key::Tab);
        driver.PressKey(Key::Space);
        return true;
    }

    // The process id keeps test processes running side by side apart. Sizes of equal width, such
    // as the two of 2400, share a name within one process, which Start allows for by emptying the
    // folder.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("qel-history-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam().width));
    std::vector<std::string> messages;
    // Each frame is a sixtieth of a second of game time, so AdvanceSeconds(1.2f) is about 72
    // frames.
    HeadlessDriver driver{GetParam().width, GetParam().height, 1.0f / 60.0f};
    GameScene::Parts parts;
    QELFloatingBlocks* board = nullptr;
};

} // namespace

TEST_P(HistoryTest, KeepsTheSentSentencesNewestLastSpeaksARowAgainAndNothingCoversIt)
{
    Start();
    QELHistory* history = parts.playArea->History();
    // A limit of 900 seconds on the game's clock, not on real time, turns a conversation that
    // never gets this far into a failure.
    const double until = driver.GetClock().Time() + 900.0;
    while (history->Rows().size() < 3)
    {
        ASSERT_LT(driver.GetClock().Time(), until) << "no conversation of three sentences";
        if (!TakeNext())
            driver.AdvanceSeconds(0.25f);
        // Waits only briefly once the sentence is ready, and a full second after other takes, so
        // the layout is sampled at many stages of play.
        driver.AdvanceSeconds(board->IsReady() ? 0.2f : 1.0f);
        ExpectNothingOverTheBand("at " + std::to_string(driver.GetClock().Time()) + " s");
        // Stops at the first bad sample; otherwise the same overlap would be reported again at
        // each following step.
        if (HasFailure())
            return;
    }
    const std::vector<QELHistory::Row>& rows = history->Rows();
    EXPECT_NE(rows[0].turn, rows[1].turn) << "the sides take turns";
    EXPECT_NE(rows[1].turn, rows[2].turn);
    for (const QELHistory::Row& row : rows)
        EXPECT_FALSE(row.captions.empty());

    // The band shows the last two, the newest lowest; a tap on the older one speaks it again.
    const std::vector<SceneObject*> shown = history->ShownRows();
    // Has to hold before the indexing below. With three rows kept and two shown, shown[0] is
    // rows[1] and shown[1] is rows[2].
    ASSERT_EQ(shown.size(), static_cast<size_t>(Dimensions::HistoryRows));
    // Scene y grows upwards, so the older row has the larger value.
    EXPECT_GT(shown[0]->Position().y, shown[1]->Position().y);
    const Rect band = Band();
    for (SceneObject* row : shown)
    {
        const Rect r = ScreenRectOf(row);
        EXPECT_GE(r.lo.y, band.lo.y - 0.5f);
        EXPECT_LE(r.hi.y, band.hi.y + 0.5f);
    }
    messages.clear();
    driver.Tap(driver.ScreenPointOf(shown[0]->Position()));
    // Compares the whole list, so a second message or a different one fails as well as silence.
    EXPECT_EQ(messages, std::vector<std::string>{QELHelper::SpeakMessage(rows[1].text)});
    // The keys reach the rows too, after the buttons.
    messages.clear();
    for (int i = 0; i < 30 && parts.focus->Focused() != shown[1]; ++i)
        driver.PressKey(Key::Tab);
    // Space acts on whatever has the focus, so the test goes no further unless the Tabs really
    // reached the row.
    ASSERT_EQ(parts.focus->Focused(), shown[1]);
    driver.PressKey(Key::Space);
    EXPECT_EQ(messages, std::vector<std::string>{QELHelper::SpeakMessage(rows[2].text)});

    // The conversation's end clears it.
    const double end = driver.GetClock().Time() + 900.0;
    // Ended is a running count, so its value now is remembered and the loop plays on until it
    // changes.
    const int ended = parts.playArea->Ended();
    while (parts.playArea->Ended() == ended)
    {
        ASSERT_LT(driver.GetClock().Time(), end);
        if (!TakeNext())
            driver.AdvanceSeconds(0.25f);
        driver.AdvanceSeconds(1.0f);
    }
    EXPECT_TRUE(history->Rows().empty());
    EXPECT_TRUE(history->ShownRows().empty());
}

// High contrast and doubled buttons leave the least room around the band; it is run on a tall, a
// wide and a small screen.
constexpr const char* kStrong = R"({"history": true, "highContrast": true, "buttonScale": 2})";
// The names form part of the test names, so they must differ from each other and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Screens, HistoryTest,
    ::testing::Values(ScreenSize{2400, 1080, R"({"history": true})", "wide"},
                      ScreenSize{1920, 1080, R"({"history": true})", "full_hd"},
                      ScreenSize{1280, 800, R"({"history": true})", "laptop"},
                      ScreenSize{800, 480, R"({"history": true})", "small"},
                      ScreenSize{2048, 1536, R"({"history": true})", "tablet"},
                      ScreenSize{1080, 2400, R"({"history": true})", "phone_portrait"},
                      ScreenSize{1536, 2048, R"({"history": true})", "tablet_portrait"},
                      ScreenSize{1080, 2400, kStrong, "phone_portrait_strong_large_buttons"},
                      ScreenSize{2400, 1080, kStrong, "wide_strong_large_buttons"},
                      ScreenSize{800, 480, kStrong, "small_strong_large_buttons"}),
    [](const ::testing::TestParamInfo<ScreenSize>& p) { return std::string(p.param.name); });

namespace
{

// The history's band on a wide screen and a tall one, the demo played by keys up to a point.
class HistoryBandTest : public HistoryTest
{
protected:
    // Plays on until the band shows `rows` sentences and the next one may be sent.
    void PlayUntilReadyWith(size_t rows)
    {
        QELHistory* history = parts.playArea->History();
        const double until = driver.GetClock().Time() + 900.0;
        // Both conditions must hold, so with rows of 1 the first sentence is sent, the second is
        // built, and the loop stops before TakeNext would send it.
        while (history->Rows().size() < rows || !board->IsReady())
        {
            // The sentence waiting on the board comes on top of the rows, hence rows + 1 in the
            // message.
            ASSERT_LT(driver.GetClock().Time(), until) << "no conversation of " << rows + 1 << " sentences";
            if (!TakeNext())
                driver.AdvanceSeconds(0.25f);
            driver.AdvanceSeconds(board->IsReady() ? 0.2f : 1.0f);
        }
        driver.AdvanceSeconds(0.5f);
    }
    // Presses at `from`, moves there in steps, and lets go at `to`.
    void Stroke(Vec2 from, Vec2 to)
    {
        // Six equal moves, the last one exactly at the end point: a stroke of 60 pixels moves 10
        // at a time.
        driver.PointerDown(from);
        for (int i = 1; i <= 6; ++i)
            driver.PointerMove(from + (to - from) * (static_cast<float>(i) / 6.0f));
        driver.PointerUp(to);
    }
    // Keeps the order of the row's children and does not sort, since the order of the positions is
    // what shows the direction.
    std::vector<float> ChipXs(const SceneObject* row)
    {
        std::vector<float> xs;
        for (const SceneObject* chip : row->Children())
            if (chip->Name() == "History Caption")
                xs.push_back(driver.ScreenPointOf(chip->Position()).x);
        return xs;
    }
};

} // namespace

// A row speaks again at a tap, not at a stroke that begins on it: a swipe away from the speaker that
// crosses the band sends the sentence on the board as any other, and says no old one.
TEST_P(HistoryBandTest, ASwipeAcrossTheBandSendsAndOnlyATapOnARowSpeaksIt)
{
    Start();
    QELHistory* history = parts.playArea->History();
    PlayUntilReadyWith(1);
    // Made before the send below, which puts another sentence at the back of the rows.
    const std::string old = QELHelper::SpeakMessage(history->Rows().back().text);
    const SceneObject* row = history->ShownRows().back();
    const Vec2 at = driver.ScreenPointOf(row->Position());
    // The sign of a swipe away from the speaker: +1, to the right, when the left side has the
    // turn, otherwise -1.
    const float away = board->ShownTurn() == Turn::Left ? 1.0f : -1.0f;

    // Along the row towards the speaker: neither a tap nor a swipe away.
    messages.clear();
    // Three times the tap distance is too far for a tap, and the sign is turned round so that it
    // is no send either.
    Stroke(at, {at.x - away * 3.0f * Draggable::TapDistance, at.y});
    driver.AdvanceSeconds(0.5f);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), old), 0) << "the old sentence said again";
    // The second stroke needs a sentence that can still be sent.
    ASSERT_TRUE(board->IsReady());

    // Read while the sentence is still the current one, before the swipe sends it.
    const std::string sent =
        QELHelper::SpeakMessage(parts.playArea->GetConversation()->GetCurrentSentence()->GetSentenceText());
    ASSERT_NE(sent, old) << "a sentence said twice in a row would hide the fault";
    messages.clear();
    // Three tenths of the width: 720 pixels on the wide screen and 324 on the phone.
    Stroke(at, {at.x + away * 0.3f * static_cast<float>(GetParam().width), at.y});
    driver.AdvanceSeconds(0.5f);
    EXPECT_FALSE(board->IsReady()) << "the swipe sent the sentence";
    EXPECT_EQ(history->Rows().size(), 2u);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), old), 0) << "the old sentence said again";
    EXPECT_EQ(std::count(messages.begin(), messages.end(), sent), 1);

    // A still press and release on a row is a tap: it speaks.
    messages.clear();
    // Two sentences have been sent and the band shows two, so its first row is also the first one
    // kept.
    const SceneObject* older = history->ShownRows().front();
    driver.Tap(driver.ScreenPointOf(older->Position()));
    EXPECT_EQ(messages, std::vector<std::string>{QELHelper::SpeakMessage(history->Rows().front().text)});
}

// A row's captions run in its sentence's direction, as its slots did: the first at the right of a
// right-to-left sentence's row.
TEST_P(HistoryBandTest, EachRowRunsInItsSentencesDirection)
{
    struct Case
    {
        const char* conversation;
        bool rightToLeft;
        size_t rows; // the last one of two captions or more
    };
    Start();
    for (const Case c : {Case{"العربية 1", true, 2}, Case{"Fruit 1", false, 1}})
    {
        // Names the conversation in each failure below, as both cases run through the same checks.
        SCOPED_TRACE(c.conversation);
        ASSERT_TRUE(parts.manager->PlayByName(c.conversation, Turn::Left));
        driver.AdvanceSeconds(1.2f);
        PlayUntilReadyWith(c.rows);
        QELHistory* history = parts.playArea->History();
        const QELHistory::Row& row = history->Rows().back();
        EXPECT_EQ(row.rightToLeft, c.rightToLeft);
        const std::vector<float> xs = ChipXs(history->ShownRows().back());
        ASSERT_EQ(xs.size(), row.captions.size());
        ASSERT_GE(xs.size(), 2u) << "a row of one caption has no direction";
        // Compares each caption with the one before it: 900, 600, 300 runs right to left, and 300,
        // 600, 900 left to right.
        for (size_t k = 1; k < xs.size(); ++k)
            EXPECT_EQ(xs[k] < xs[k - 1], c.rightToLeft) << "caption " << k << " " << row.captions[k];
        // The first caption at the band's starting end.
        const Rect band = Band();
        // Measured from the edge where reading starts. In a band 1200 pixels wide with three
        // captions the first centre must lie within 200 pixels of that edge, so a right order
        // pushed to the wrong end still fails.
        const float start = c.rightToLeft ? band.hi.x - xs.front() : xs.front() - band.lo.x;
        EXPECT_LT(start, 0.5f * (band.hi.x - band.lo.x) / static_cast<float>(xs.size()));
    }
}

// The derived fixture needs its own instantiation; the base fixture's screens do not carry over to
// it, nor do the base's tests run again here.
INSTANTIATE_TEST_SUITE_P(Screens, HistoryBandTest,
                         ::testing::Values(ScreenSize{2400, 1080, R"({"history": true})", "wide"},
                                           ScreenSize{1080, 2400, R"({"history": true})", "phone_portrait"}),
                         [](const ::testing::TestParamInfo<ScreenSize>& p) {
                             return std::string(p.param.name);
                         });

// captionScale enlarges the band's captions too, each as far as its chip holds it: a short caption
// on one line, a longer one on two (one longer still is as small as the chip's width needs).
TEST(HistoryCaptionsTest, FollowTheCaptionScaleWithinTheirChips)
{
    // Returns the font size and chip height of each caption. A new driver for each call keeps one
    // scale from affecting the next.
    auto sizes = [](float captionScale) {
        HeadlessDriver driver(2400, 1080, 1.0f / 60.0f);
        PlaySettings settings;
        settings.history = true;
        settings.captionScale = captionScale;
        // Set before the history component exists, so that its row is laid out under this scale
        // from the start.
        driver.GetEngine().GetService<QELSettings>().Set(settings);
        SceneObject* canvas = driver.GetScene().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        auto& history = driver.GetScene().CreateObject("History", canvas)->AddComponent<QELHistory>();
        history.Add({{"tea", "a cup of mint tea"}, "tea", Turn::Left});
        std::vector<std::pair<float, float>> fontAndChip;
        for (const SceneObject* chip : history.ShownRows().at(0)->Children())
            for (const SceneObject* label : chip->Children())
                if (const auto* text = label->GetComponent<Text>())
                    fontAndChip.emplace_back(text->FontSize(), chip->Size().y);
        return fontAndChip;
    };
    const auto plain = sizes(1.0f);
    const auto large = sizes(2.0f);
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(large.size(), 2u);
    for (size_t k = 0; k < 2; ++k)
    {
        // A tenth larger is enough, because the chip may stop the font short of the full doubling.
        EXPECT_GT(large[k].first, 1.1f * plain[k].first) << "caption " << k;
        EXPECT_EQ(large[k].second, plain[k].second) << "the chip keeps its size";
        // Counts one line for the short caption and two for the long one, each as high as the
        // font: two lines at 20 need a chip of at least 40.
        EXPECT_LE((k == 0 ? 1.0f : 2.0f) * large[k].first, large[k].second) << "its lines fit the chip";
    }
}
