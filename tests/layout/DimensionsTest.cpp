#include "layout/Dimensions.h"

#include "layout/QELSettings.h"

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace QEL;
using Platform::Camera;
using Platform::Engine;
using Platform::Screen;
using Platform::Vec2;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

namespace
{

// The limit is absolute and also serves the world values in the tables. At a height of 1080 a
// world unit is 108 pixels, so 0.01 of a unit is about one pixel; comparing positions as screen
// points is the far stricter check.
constexpr float kTolerance = 0.01f; // pixels

// The text names the case, because a failure is reported at these two lines and not at the table
// row it came from.
void ExpectNear(Vec2 actual, Vec2 expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
}

// The screens the game meets: phones and tablets, wide and squarer, landscape and portrait.
struct ScreenSize
{
    int w, h;
};
constexpr ScreenSize kScreens[] = {{2400, 1080}, {1920, 1080}, {1280, 800}, {800, 480},
                                   {2048, 1536}, {1080, 2400}, {1536, 2048}};

std::string Named(ScreenSize s)
{
    return std::to_string(s.w) + "x" + std::to_string(s.h);
}

struct ValueCase
{
    std::string what;
    Vec2 actual; // pixels, scale factors or world values, compared as they stand
    Vec2 expected;
};

struct LocationCase
{
    std::string what;
    Vec2 world;
    Vec2 screen; // expected, pixels
};

void ExpectValues(const std::vector<ValueCase>& cases)
{
    for (const ValueCase& c : cases)
    {
        ExpectNear(c.actual, c.expected, c.what);
    }
}

// Every case lays out a fresh engine for its screen; the worked screen is 2400 x 1080, where
// T = 162, P = 21.6, cw = 189, ch = 226.8 and L = 744.768.
class DimensionsTest : public ::testing::Test
{
protected:
    // Runs before each test. A test for another screen calls UseScreen again and drops this
    // engine.
    void SetUp() override { UseScreen(2400, 1080); }

    // Replaces the engine, and with it the screen, camera, settings and layout in use. A reference
    // taken from Layout() before this call must not be used afterwards; fetch it again.
    void UseScreen(int width, int height)
    {
        _engine = std::make_unique<Engine>();
        _engine->GetService<Screen>().SetSize(width, height);
    }

    Engine& GetEngine() { return *_engine; }
    const Dimensions& Layout() { return Dimensions::Of(*_engine); }

    // Locations come back in world units; they are compared as the screen points they stand for.
    Vec2 OnScreen(Vec2 world) { return _engine->GetService<Camera>().WorldToScreen(world); }
    Vec2 ToWorld(Vec2 screen) { return _engine->GetService<Camera>().ScreenToWorld(screen).XY(); }

    void ExpectLocations(const std::vector<LocationCase>& cases)
    {
        for (const LocationCase& c : cases)
        {
            ExpectNear(OnScreen(c.world), c.screen, c.what);
        }
    }

private:
    std::unique_ptr<Engine> _engine;
};

// On this landscape screen T is 0.15 H, P is 0.02 H, cw is 0.175 H and ch is 1.2 cw. A slot is 2
// cw by 0.4 ch, which gives 378 by 90.72. An icon button is 0.4 cw, or 75.6. Texts are 0.12 of the
// height of the card passed in, so 226.8 gives 27.216 and 399.168 gives 47.90016.
TEST_F(DimensionsTest, SizesOfTheWorkedScreen)
{
    const Dimensions& d = Layout();
    ExpectValues({
        {"turn bar (T, H)", d.GetTurnbarSize(), {162.0f, 1080.0f}},
        {"sentence card (cw, ch)", d.GetSentenceCardSize(), {189.0f, 226.8f}},
        {"matching card is the sentence-card size", d.GetMatchingCardSize(), {189.0f, 226.8f}},
        {"main card", d.GetMainCardSize(), {332.64f, 399.168f}},
        {"choice card for 4 is the main card", d.GetChoiceCardSize(4), {332.64f, 399.168f}},
        {"choice card for 5 is the matching card", d.GetChoiceCardSize(5), {202.32f, 242.784f}},
        {"horizontal separator (W - P/2, P/2)", d.GetHorizontalSeparaterSize(), {2389.2f, 10.8f}},
        {"vertical separator (P/2, L - P/2)", d.GetVerticalSeparaterSize(), {10.8f, 733.968f}},
        {"slot", d.GetSlotSize(), {378.0f, 90.72f}},
        {"floor strip", d.GetBaseSize(), {2400.0f, 226.8f}},
        {"turn indicator", d.GetTurnIndicatorSize(), {172.8f, 518.4f}},
        {"icon button", d.GetIconButtonSize(), {75.6f, 75.6f}},
        {"level progress bar", d.GetLevelProgressSize(), {2400.0f, 43.2f}},
        {"scratch card", d.GetScratchCardSize(), {1440.0f, 720.0f}},
        {"scratch front image scale", d.GetScratchCardFrontImageScale(), {360.0f, 360.0f}},
        {"scratch scale", d.GetScratchScale(), {90.0f, 90.0f}},
        {"scratch done button", d.GetScratchDoneButtonSize(), {432.0f, 108.0f}},
    });

    EXPECT_NEAR(d.GetCardTextSize({189.0f, 226.8f}), 27.216f, kTolerance);
    EXPECT_NEAR(d.GetCardLevelTextSize({332.64f, 399.168f}), 47.90016f, kTolerance);
    EXPECT_NEAR(d.GetScratchTextSizes()[0], 86.4f, kTolerance);
    EXPECT_NEAR(d.GetScratchTextSizes()[1], 172.8f, kTolerance);
    EXPECT_NEAR(d.GetScratchMessageTextSize(), 108.0f, kTolerance);
    // The camera shows 10 world units from bottom to top, so 1080 / 10 = 108 pixels make one unit
    // and 216 make two. World x 1 thus lies at 1200 + 108 = 1308, the divisor used below.
    EXPECT_NEAR(d.S2WDist(216.0f), 2.0f, 1e-5f);
    EXPECT_NEAR(d.PaddingWC(), 21.6f / 1308.0f, 1e-6f); // P over the screen x of world point (1, 1)
}

TEST_F(DimensionsTest, MainMatchingCardsAndTurnBars)
{
    const Dimensions& d = Layout();
    ExpectLocations({
        {"main card Right", d.GetMainCardLocation(Turn::Right), {721.5f, 372.384f}},
        {"main card Left", d.GetMainCardLocation(Turn::Left), {1678.5f, 372.384f}},
        {"matching Right upper", d.GetMatchingCardLocations(Turn::Right, 0), {1759.5f, 536.976f}},
        {"matching Right lower left", d.GetMatchingCardLocations(Turn::Right, 1), {1636.74f, 272.592f}},
        {"matching Right lower right", d.GetMatchingCardLocations(Turn::Right, 2), {1882.26f, 272.592f}},
        {"matching Left upper", d.GetMatchingCardLocations(Turn::Left, 0), {640.5f, 536.976f}},
        {"matching Left lower left", d.GetMatchingCardLocations(Turn::Left, 1), {517.74f, 272.592f}},
        {"matching Left lower right", d.GetMatchingCardLocations(Turn::Left, 2), {763.26f, 272.592f}},
        {"turn bar Left", d.GetTurnbarLocation(Turn::Left), {81.0f, 540.0f}},
        {"turn bar Right", d.GetTurnbarLocation(Turn::Right), {2319.0f, 540.0f}},
    });
}

// Tries the first index past each end of the range 0 to 2. The message must carry the function
// name and the index, so a bad call can be found from the text alone. The calls sit in lambdas
// because the matcher itself runs them and catches the exception.
TEST_F(DimensionsTest, MatchingCardIndexOutsideTheThreeCardsIsAClearError)
{
    const Dimensions& d = Layout();
    EXPECT_THAT([&] { d.GetMatchingCardLocations(Turn::Left, 3); },
                ThrowsMessage<std::out_of_range>(HasSubstr("GetMatchingCardLocations: index 3")));
    EXPECT_THAT([&] { d.GetMatchingCardLocations(Turn::Right, -1); },
                ThrowsMessage<std::out_of_range>(HasSubstr("GetMatchingCardLocations: index -1")));
}

// Inside rows start T + P from their own edge; the outside rows are the same one screen width off the
// screen; the drop row spaces main-card widths at mid-height; the exit is 1.5 cw past the own edge.
TEST_F(DimensionsTest, SentenceCardRows)
{
    const Dimensions& d = Layout();
    // Left 0 is T + P + cw/2 = 162 + 21.6 + 94.5 = 278.1, and each step adds cw + P = 210.6. The
    // row's height is H - P - ch/2 = 945. Right counts from the right edge inwards. The outside
    // row of Left lies beyond the right edge, 278.1 + 2400, and that of Right beyond the left
    // edge. Drop places start at 162 + 21.6 + 166.32 = 349.92 and step by 332.64 + 21.6 = 354.24.
    ExpectLocations({
        {"Left 0", d.GetSentenceCardLocation(Turn::Left, 0), {278.1f, 945.0f}},
        {"Left 1", d.GetSentenceCardLocation(Turn::Left, 1), {488.7f, 945.0f}},
        {"Left 2", d.GetSentenceCardLocation(Turn::Left, 2), {699.3f, 945.0f}},
        {"Right 0", d.GetSentenceCardLocation(Turn::Right, 0), {2121.9f, 945.0f}},
        {"Right 1", d.GetSentenceCardLocation(Turn::Right, 1), {1911.3f, 945.0f}},
        {"Right 2", d.GetSentenceCardLocation(Turn::Right, 2), {1700.7f, 945.0f}},
        {"Left out 0", d.GetSentenceCardLocationOut(Turn::Left, 0), {2678.1f, 945.0f}},
        {"Left out 2", d.GetSentenceCardLocationOut(Turn::Left, 2), {3099.3f, 945.0f}},
        {"Right out 0", d.GetSentenceCardLocationOut(Turn::Right, 0), {-278.1f, 945.0f}},
        {"Right out 2", d.GetSentenceCardLocationOut(Turn::Right, 2), {-699.3f, 945.0f}},
        {"drop Left 0", d.GetSentenceCardDropLocation(Turn::Left, 0), {349.92f, 540.0f}},
        {"drop Left 1", d.GetSentenceCardDropLocation(Turn::Left, 1), {704.16f, 540.0f}},
        {"drop Right 0", d.GetSentenceCardDropLocation(Turn::Right, 0), {2050.08f, 540.0f}},
        {"drop Right 2", d.GetSentenceCardDropLocation(Turn::Right, 2), {1341.6f, 540.0f}},
        {"exit Left", d.GetSentenceCardExitLocation(Turn::Left), {-283.5f, 540.0f}},
        {"exit Right", d.GetSentenceCardExitLocation(Turn::Right), {2683.5f, 540.0f}},
    });
}

TEST_F(DimensionsTest, SlotRailFloorStripAndTurnIndicator)
{
    const Dimensions& d = Layout();
    ExpectLocations({
        {"1 slot", d.GetSlotLocation(0, 1), {1200.0f, 68.04f}},
        {"3 slots, 0", d.GetSlotLocation(0, 3), {800.4f, 68.04f}},
        {"3 slots, 1", d.GetSlotLocation(1, 3), {1200.0f, 68.04f}},
        {"3 slots, 2", d.GetSlotLocation(2, 3), {1599.6f, 68.04f}},
        {"4 slots, 0", d.GetSlotLocation(0, 4), {600.6f, 68.04f}},
        {"4 slots, 1", d.GetSlotLocation(1, 4), {1000.2f, 68.04f}},
        {"4 slots, 2", d.GetSlotLocation(2, 4), {1399.8f, 68.04f}},
        {"4 slots, 3", d.GetSlotLocation(3, 4), {1799.4f, 68.04f}},
        {"floor strip", d.GetBaseLocation(), {1200.0f, 0.0f}},
        {"turn indicator Left", d.GetTurnIndicatorPosition(Turn::Left), {1113.6f, 657.288f}},
        {"turn indicator Right", d.GetTurnIndicatorPosition(Turn::Right), {1286.4f, 657.288f}},
    });
}

// The floor strip and the separators stand on the rounded-down half, the slots on the exact centre.
// The landscape screens keep their slot rows as they were for every sentence that fits (pinned: the
// slot size and the first slot of the longest such row); one slot more shrinks the row into the screen.
TEST_F(DimensionsTest, SlotRowsThatFitAreKeptAndLongerOnesShrinkIntoTheScreen)
{
    struct Row
    {
        int w, h, fits;
        Vec2 slot;  // pixels
        Vec2 first; // screen point of slot 0 of `fits` slots
    };
    for (const Row& r : {Row{2400, 1080, 6, {378.0f, 90.72f}, {201.0f, 68.04f}},
                         Row{1920, 1080, 4, {378.0f, 90.72f}, {360.6f, 68.04f}},
                         Row{1280, 800, 4, {280.0f, 67.2f}, {196.0f, 50.4f}},
                         Row{800, 480, 4, {168.0f, 40.32f}, {133.6f, 30.24f}}})
    {
        UseScreen(r.w, r.h);
        const Dimensions& d = Layout();
        const std::string what = std::to_string(r.w) + "x" + std::to_string(r.h);
        for (int n = 1; n <= r.fits; ++n)
        {
            EXPECT_EQ(d.GetSentenceScale(n), 1.0f) << what << ", " << n << " slots";
            ExpectNear(d.GetSlotSize(n), r.slot, what);
        }
        ExpectNear(OnScreen(d.GetSlotLocation(0, r.fits)), r.first, what);
        // Longer ones shrink, or take a second row where one would leave less than two thirds.
        EXPECT_LT(d.GetSentenceScale(r.fits + 1), 1.0f) << what;
        for (int n = r.fits + 1; n <= 12; ++n)
        {
            EXPECT_GE(d.GetSentenceScale(n), 2.0f / 3.0f) << what << ", " << n << " slots";
            const float half = 0.5f * d.GetSlotSize(n).x;
            for (int i = 0; i < n; ++i)
            {
                EXPECT_GE(OnScreen(d.GetSlotLocation(i, n)).x - half, 0.0f) << what << ", " << n << ": " << i;
                EXPECT_LE(OnScreen(d.GetSlotLocation(i, n)).x + half, static_cast<float>(r.w))
                    << what << ", " << n << ": " << i;
            }
        }
    }
}

TEST_F(DimensionsTest, OddWidthRoundsTheHalfDownOnlyWhereItShould)
{
    UseScreen(2401, 1080);
    const Dimensions& d = Layout();
    // Half of 2401 is 1200.5. The strip and the separator use the whole number 1200, while a
    // single slot keeps the half pixel.
    EXPECT_NEAR(OnScreen(d.GetBaseLocation()).x, 1200.0f, kTolerance);
    EXPECT_NEAR(OnScreen(d.GetHorizontalSeparaterLoc()).x, 1200.0f, kTolerance);
    EXPECT_NEAR(OnScreen(d.GetSlotLocation(0, 1)).x, 1200.5f, kTolerance);
}

// The text row is 0.12 of the card high, half a padding under (or over) the card; the card's own size
// counts, not the sentence-card size.
TEST_F(DimensionsTest, CardTextsFollowTheCardTheyBelongTo)
{
    // For the sentence card, half the card, half the padding and half the text row add up to 113.4
    // + 10.8 + 13.608 = 137.808, so the texts centre on 300 - 137.808 = 162.192 and 300 + 137.808
    // = 437.808. The main card gives 199.584 + 10.8 + 23.95008 = 234.33408.
    const Dimensions& d = Layout();
    const Vec2 pos = ToWorld({600.0f, 300.0f});
    const Vec2 sentenceCard{189.0f, 226.8f};
    const Vec2 mainCard{332.64f, 399.168f};
    ExpectLocations({
        {"text under a sentence card", d.GetCardTextLocation(pos, sentenceCard), {600.0f, 162.192f}},
        {"level text over a sentence card",
         d.GetCardLevelTextLocation(pos, sentenceCard),
         {600.0f, 437.808f}},
        {"text under a main card", d.GetCardTextLocation(pos, mainCard), {600.0f, 65.66592f}},
        {"level text over a main card", d.GetCardLevelTextLocation(pos, mainCard), {600.0f, 534.33408f}},
    });
}

// The order matters: callers hand out the locations to the options in list order.
TEST_F(DimensionsTest, ChoiceCardsInOrderForBothSides)
{
    struct ChoiceCase
    {
        int maxSize;
        Turn turn;
        std::vector<Vec2> screen;
    };
    const float one = 420.28416f;   // tShift + L/2 with the main card
    const float upR = 558.576f;     // 3L/4
    const float downR = 186.192f;   // L/4
    const float upL = 587.71008f;   // tShift + 3L/4 with the matching card
    const float downL = 215.32608f; // tShift + L/4
    // A row is centred half a turn bar off the middle: 1281 for Left and 1119 for Right. Three
    // cards start on that centre, then go one step right and one left. Four start half a step
    // right, then half a step left: 1281 + 177.12 = 1458.12 and 1281 - 177.12 = 1103.88, then move
    // outwards in the same manner. Six fill an upper row of four first, and the last two stand
    // under the first two.
    const std::vector<ChoiceCase> cases = {
        {0, Turn::Left, {}},
        {1, Turn::Left, {{1281.0f, one}}},
        {1, Turn::Right, {{1119.0f, one}}},
        {3, Turn::Left, {{1281.0f, one}, {1635.24f, one}, {926.76f, one}}},
        {3, Turn::Right, {{1119.0f, one}, {1473.24f, one}, {764.76f, one}}},
        {4, Turn::Left, {{1458.12f, one}, {1103.88f, one}, {1812.36f, one}, {749.64f, one}}},
        {4, Turn::Right, {{1296.12f, one}, {941.88f, one}, {1650.36f, one}, {587.64f, one}}},
        {6,
         Turn::Right,
         {{1230.96f, upR},
          {1007.04f, upR},
          {1454.88f, upR},
          {783.12f, upR},
          {1230.96f, downR},
          {1007.04f, downR}}},
        {6,
         Turn::Left,
         {{1392.96f, upL},
          {1169.04f, upL},
          {1616.88f, upL},
          {945.12f, upL},
          {1392.96f, downL},
          {1169.04f, downL}}},
    };

    const Dimensions& d = Layout();
    for (const ChoiceCase& c : cases)
    {
        const std::string what =
            std::to_string(c.maxSize) + (c.turn == Turn::Left ? " choices, Left" : " choices, Right");
        const std::vector<Vec2> locs = d.GetChoiceCardLocations(c.maxSize, c.turn);
        // Ends the test on a wrong count, before the loop could index past the end of the shorter
        // list.
        ASSERT_EQ(locs.size(), c.screen.size()) << what;
        for (std::size_t i = 0; i < locs.size(); ++i)
        {
            ExpectNear(OnScreen(locs[i]), c.screen[i], what + ", card " + std::to_string(i));
        }
    }
}

// The corner buttons stand one whole button width in from both edges, 2400 - 75.6 = 2324.4 and
// 1080 - 75.6 = 1004.4, which leaves half a button free around them. The swipe hints share their x
// with the turn bars and stand one card height up.
TEST_F(DimensionsTest, ButtonsSwipeHintAndSeparators)
{
    const Dimensions& d = Layout();
    ExpectLocations({
        {"refresh button", d.GetRefreshButtonPosition(), {2324.4f, 1004.4f}},
        {"home button", d.GetHomeButtonPosition(), {75.6f, 1004.4f}},
        {"swipe hint Left", d.GetTurnHintLocation(Turn::Left), {81.0f, 226.8f}},
        {"swipe hint Right", d.GetTurnHintLocation(Turn::Right), {2319.0f, 226.8f}},
        {"horizontal separator at L", d.GetHorizontalSeparaterLoc(), {1200.0f, 744.768f}},
        {"vertical separator", d.GetVerticalSeparaterLoc(), {1200.0f, 372.384f}},
    });
}

TEST_F(DimensionsTest, ScratchScreenAndProgressBar)
{
    const Dimensions& d = Layout();
    const std::array<Vec2, 2> texts = d.GetScratchTextPositions();
    // The first scratch is at 1200 - 1440/2 = 480 and 540 - 720/2 = 180. The done button's centre
    // is 2P plus half its size from the corner: 2400 - 43.2 - 216 = 2140.8 across and 43.2 + 54 =
    // 97.2 up. The progress mask's location is on the left edge of the screen, whereas the bar's
    // is its centre.
    ExpectLocations({
        {"scratch card on the world origin", d.GetScratchCardLocation(), {1200.0f, 540.0f}},
        {"initial scratch at the card's lower-left corner", d.GetInitialScratchPosition(), {480.0f, 180.0f}},
        {"top text, s0/2 + P above the centre line", texts[0], {1200.0f, 604.8f}},
        {"bottom text, s1/2 + P below it", texts[1], {1200.0f, 432.0f}},
        {"done button, wholly on screen 2P in from the corner",
         d.GetScratchDoneButtonPosition(),
         {2140.8f, 97.2f}},
        {"message", d.GetScratchMessagePosition(), {1200.0f, 975.6f}},
        {"level progress bar", d.GetLevelProgressLocation(), {1200.0f, 442.8f}},
        {"level progress mask", d.GetLevelProgressMaskLocation(), {0.0f, 442.8f}},
    });
}

// The reward's done button and the scratch card fit on every screen the game meets.
TEST_F(DimensionsTest, ScratchScreenFitsOnEveryScreen)
{
    for (const ScreenSize s : kScreens)
    {
        const auto [w, h] = s;
        UseScreen(w, h);
        const Dimensions& d = Layout();
        const std::string what = Named(s);
        const Vec2 done = OnScreen(d.GetScratchDoneButtonPosition());
        const Vec2 size = d.GetScratchDoneButtonSize();
        EXPECT_GE(done.x - size.x / 2, 0.0f) << what;
        EXPECT_LE(done.x + size.x / 2, static_cast<float>(w)) << what;
        EXPECT_GE(done.y - size.y / 2, 0.0f) << what;
        EXPECT_LE(done.y + size.y / 2, static_cast<float>(h)) << what;
        const Vec2 card = OnScreen(d.GetScratchCardLocation());
        const Vec2 cardSize = d.GetScratchCardSize();
        EXPECT_LE(card.y + cardSize.y / 2, OnScreen(d.GetScratchMessagePosition()).y) << what;
        EXPECT_GE(card.y - cardSize.y / 2, done.y + size.y / 2)
            << what << ": the button is clear of the card";
    }
}

TEST_F(DimensionsTest, ConversationCardsStackTowardsTheTopRightCorner)
{
    const Dimensions& d = Layout();
    // Card 0 stands P + cw/2 in from the right edge, 2400 - 21.6 - 94.5 = 2283.9, and each later
    // one P/4 = 5.4 pixels further left at the same height.
    const std::vector<Vec2> locs = d.GetConversationCardLocations(3, Turn::Left);
    ASSERT_EQ(locs.size(), 3u);
    ExpectLocations({
        {"card 0", locs[0], {2283.9f, 945.0f}},
        {"card 1", locs[1], {2278.5f, 945.0f}},
        {"card 2", locs[2], {2273.1f, 945.0f}},
    });

    // No cards is a valid request with an empty answer; a negative count is refused, with the
    // number in the message.
    EXPECT_TRUE(d.GetConversationCardLocations(0, Turn::Right).empty());
    EXPECT_THAT([&] { d.GetConversationCardLocations(-1, Turn::Left); },
                ThrowsMessage<std::invalid_argument>(HasSubstr("GetConversationCardLocations: max -1")));
}

// The instance keeps the sizes it computed first while the operations read the screen and the camera
// when they run: after a resize, rows move with the new H but keep the first P, T and card sizes.
// A screen that changes size (a window resized, a tablet turned) is laid out again at the next use:
// the same layout then gives what a layout made for the new screen gives, the fixed sizes as well as
// the locations; landscape to portrait takes the portrait formulas.
TEST_F(DimensionsTest, ANewScreenSizeIsLaidOutAgainAtTheNextUse)
{
    const auto all = [](Engine& engine) {
        const Dimensions& l = Dimensions::Of(engine);
        const Camera& camera = engine.GetService<Camera>();
        const auto on = [&](Vec2 world) { return camera.WorldToScreen(world); };
        return std::vector<Vec2>{l.GetMainCardSize(),
                                 l.GetSentenceCardSize(),
                                 l.GetTurnbarSize(),
                                 on(l.GetTurnbarLocation(Turn::Right)),
                                 on(l.GetHorizontalSeparaterLoc()),
                                 l.GetVerticalSeparaterSize(),
                                 on(l.GetMatchingCardLocations(Turn::Left, 0)),
                                 on(l.GetMainCardLocation(Turn::Left)),
                                 l.GetChoiceCardSize(6),
                                 l.GetBaseSize(),
                                 l.GetTurnIndicatorSize(),
                                 on(l.GetSentenceCardLocation(Turn::Right, 0)),
                                 on(l.GetSlotLocation(0, 3)),
                                 l.GetIconButtonSize(),
                                 on(l.GetRefreshButtonPosition()),
                                 {l.PaddingWC(), l.S2WDist(54.0f)}};
    };
    const Dimensions* first = &Layout();
    for (auto [w, h] : {std::pair{1200, 540}, std::pair{1080, 2400}, std::pair{2400, 1080}})
    {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        GetEngine().GetService<Screen>().SetSize(w, h);
        const std::vector<Vec2> turned = all(GetEngine());
        EXPECT_EQ(&Layout(), first);
        Engine fresh;
        fresh.GetService<Screen>().SetSize(w, h);
        const std::vector<Vec2> made = all(fresh);
        ASSERT_EQ(turned.size(), made.size());
        for (std::size_t i = 0; i < made.size(); ++i)
            ExpectNear(turned[i], made[i], "value " + std::to_string(i));
    }
}

// Each engine has its own layout, made for its own screen and camera.
TEST_F(DimensionsTest, TwoEnginesLayOutTheirOwnScreens)
{
    Engine small;
    small.GetService<Screen>().SetSize(1200, 540);
    // The shifted camera tells the engines apart: the strip of the small screen is centred on
    // world x 1 and yet appears at pixel 600. A layout that read the other engine's camera would
    // miss both numbers.
    small.GetService<Camera>().position = {1, 0, -10};
    const Dimensions& big = Layout();
    const Dimensions& other = Dimensions::Of(small);
    ASSERT_NE(&big, &other);

    ExpectValues({
        {"main card here", big.GetMainCardSize(), {332.64f, 399.168f}},
        {"main card there", other.GetMainCardSize(), {166.32f, 199.584f}},
    });
    ExpectNear(OnScreen(big.GetBaseLocation()), {1200.0f, 0.0f}, "floor strip here");
    ExpectNear(small.GetService<Camera>().WorldToScreen(other.GetBaseLocation()), {600.0f, 0.0f},
               "floor strip there, through its own camera");
    EXPECT_NEAR(other.GetBaseLocation().x, 1.0f, 1e-5f);
}

} // namespace

TEST_F(DimensionsTest, LargerButtonsStayWholeOnEveryScreenAndApart)
{
    for (const ScreenSize s : kScreens)
    {
        for (const float scale : {1.0f, 1.5f, 2.0f})
        {
            UseScreen(s.w, s.h);
            PlaySettings settings;
            settings.buttonScale = scale;
            GetEngine().GetService<QELSettings>().Set(settings);
            const Dimensions& d = Layout();
            const std::string what = Named(s) + " at " + std::to_string(scale);
            const float side = d.GetIconButtonSize().x;
            EXPECT_NEAR(side, 0.4f * d.GetSentenceCardSize().x * scale, kTolerance) << what;
            for (const Vec2 world : {d.GetHomeButtonPosition(), d.GetRefreshButtonPosition()})
            {
                const Vec2 c = OnScreen(world);
                EXPECT_GE(c.x - 0.5f * side, 0.0f) << what;
                EXPECT_LE(c.x + 0.5f * side, static_cast<float>(s.w) + kTolerance) << what;
                EXPECT_LE(c.y + 0.5f * side, static_cast<float>(s.h) + kTolerance) << what;
            }
            EXPECT_GT(OnScreen(d.GetRefreshButtonPosition()).x - OnScreen(d.GetHomeButtonPosition()).x, side)
                << what;
        }
    }
    // Without the settings service (a tool's layout) the buttons keep their size.
    UseScreen(2400, 1080);
    EXPECT_NEAR(Layout().GetIconButtonSize().x, 75.6f, kTolerance);
}

TEST_F(DimensionsTest, ALargerCaptionGrowsDownwardsFromWhereTheDefaultOneStarts)
{
    const Vec2 card{189.0f, 226.8f};
    const Vec2 at{0.0f, 0.0f};
    auto top = [&](const Dimensions& d) {
        // The caption's background is four text heights tall, centred on the text row.
        return OnScreen(d.GetCardTextLocation(at, card)).y + 2.0f * d.GetCardTextSize(card);
    };
    const float plainTop = top(Layout());
    const float plainSize = Layout().GetCardTextSize(card);
    PlaySettings settings;
    settings.captionScale = 2.0f;
    // The layout has already answered with the default scale by now, so the new one must take
    // effect on an engine in use.
    GetEngine().GetService<QELSettings>().Set(settings);
    EXPECT_NEAR(Layout().GetCardTextSize(card), 2.0f * plainSize, kTolerance);
    // The row's centre moves down by as much as the background grows upwards: 402.192 + 2 * 27.216
    // and 347.76 + 2 * 54.432 both give 456.624.
    EXPECT_NEAR(top(Layout()), plainTop, kTolerance);
}

// cardScale draws the sentence's cards and slots larger or smaller; a row that would not fit at that
// size shrinks just enough, so every sentence still fits on every screen.
TEST_F(DimensionsTest, CardScaleSizesTheSentenceAndEveryRowStillFits)
{
    for (const ScreenSize s : kScreens)
        for (const float scale : {0.75f, 1.0f, 1.5f})
        {
            UseScreen(s.w, s.h);
            PlaySettings settings;
            settings.cardScale = scale;
            GetEngine().GetService<QELSettings>().Set(settings);
            const Dimensions& d = Layout();
            const std::string what = Named(s) + " at " + std::to_string(scale);
            if (s.w > s.h)
            {
                EXPECT_FLOAT_EQ(d.GetSentenceScale(1), scale) << what << ": one slot fits at any scale";
            }
            for (int n = 1; n <= 12; ++n)
            {
                EXPECT_LE(d.GetSentenceScale(n), scale) << what << ", " << n << " slots";
                const float half = 0.5f * d.GetSlotSize(n).x;
                EXPECT_GE(OnScreen(d.GetSlotLocation(0, n)).x - half, -kTolerance) << what << ", " << n;
                EXPECT_LE(OnScreen(d.GetSlotLocation(n - 1, n)).x + half,
                          static_cast<float>(s.w) + kTolerance)
                    << what << ", " << n;
            }
        }
}

// A portrait screen takes its sizes from its width as a landscape one does from its height: at 1080 x 2400
// T = 162, P = 21.6, cw = 189 and ch = 226.8, as at 2400 x 1080. Its cards stand in rows of as many as fit
// beside the turn bar, its slots are 1.4 card widths wide, and its figures stand on the water.
TEST_F(DimensionsTest, PortraitTakesItsSizesFromTheWidthAndStandsTheCardsInRows)
{
    UseScreen(1080, 2400);
    const Dimensions& d = Layout();
    EXPECT_TRUE(d.Portrait());
    ExpectValues({
        {"sentence card", d.GetSentenceCardSize(), {189.0f, 226.8f}},
        {"turn bar", d.GetTurnbarSize(), {162.0f, 2400.0f}},
        {"slot", d.GetSlotSize(), {264.6f, 90.72f}},
        {"turn indicator", d.GetTurnIndicatorSize(), {172.8f, 518.4f}},
        {"icon button", d.GetIconButtonSize(), {75.6f, 75.6f}},
        {"done button", d.GetScratchDoneButtonSize(), {432.0f, 108.0f}},
        {"side walls from two card heights up", d.GetSideWallSpan(), {453.6f, 2520.0f}},
    });
    EXPECT_NEAR(d.GetSideWallInset(), 21.6f, kTolerance);
    EXPECT_NEAR(d.GetWaterDensityScale(), (2400.0f / 1080.0f) * (2400.0f / 1080.0f) * 2.0f / 1.4f, 1e-4f);
    // Four cards a row; the fifth starts the next row, a card and its caption lower.
    ExpectLocations({
        {"Left 0", d.GetSentenceCardLocation(Turn::Left, 0), {278.1f, 2265.0f}},
        {"Left 3", d.GetSentenceCardLocation(Turn::Left, 3), {909.9f, 2265.0f}},
        {"Left 4", d.GetSentenceCardLocation(Turn::Left, 4), {278.1f, 1962.168f}},
        {"Right 4", d.GetSentenceCardLocation(Turn::Right, 4), {801.9f, 1962.168f}},
        {"Left 0 outside", d.GetSentenceCardLocationOut(Turn::Left, 0), {1358.1f, 2265.0f}},
        {"slot 0 of 3", d.GetSlotLocation(0, 3), {253.8f, 68.04f}},
        {"slot 2 of 3", d.GetSlotLocation(2, 3), {826.2f, 68.04f}},
        {"Left figure over a row of slots", d.GetTurnIndicatorPosition(Turn::Left), {453.6f, 657.288f}},
    });
    EXPECT_EQ(d.GetSentenceScale(3), 1.0f) << "three narrower slots fit 1080 px";
    // With the history band the first row stands below it.
    PlaySettings settings;
    settings.history = true;
    GetEngine().GetService<QELSettings>().Set(settings);
    EXPECT_NEAR(OnScreen(Layout().GetSentenceCardLocation(Turn::Left, 0)).y, 2400.0f - 0.6f * 226.8f - 135.0f,
                kTolerance);
}

TEST_F(DimensionsTest, LandscapeKeepsItsWallsWaterAndSingleRow)
{
    const Dimensions& d = Layout();
    EXPECT_FALSE(d.Portrait());
    // The walls run from 0.45 * 1080 = 486 to 1.05 * 1080 = 1134, so they too end a little above
    // the screen.
    ExpectNear(d.GetSideWallSpan(), {486.0f, 1134.0f}, "side walls over the upper 55 %");
    EXPECT_EQ(d.GetSideWallInset(), 0.0f);
    EXPECT_EQ(d.GetWaterDensityScale(), 1.0f);
    // Index 9 gives 278.1 + 9 * 210.6 = 2173.5, and the card's right side at 2268 is still on the
    // screen. The unchanged height of 945 shows that no second row was started.
    ExpectNear(OnScreen(d.GetSentenceCardLocation(Turn::Left, 9)), {21.6f * 10 + 162 + 94.5f * 19, 945.0f},
               "a tenth card still in the one row");
}
