#pragma once

#include "model/Turn.h"
#include "platform/base/EngineService.h"
#include "platform/core/Vec2.h"

#include <array>
#include <vector>

namespace Platform
{
class Camera;
class Engine;
class Screen;
} // namespace Platform

namespace QEL
{

// The screen layout of one engine: every size and position of the game's screen elements, derived from
// the engine's screen size so that the layout scales with any screen. Sizes are in screen pixels
// (rectangle sizes on the canvas, font sizes); locations are world units (x, y at z = 0), computed as
// screen points and converted through the engine's camera. Made on first use of Of(engine): the card
// sizes, padding, turn bars, main and matching cards and separators are computed then and again by
// the first Of (or Refresh) after the screen changed size; every other operation reads the screen
// size and the camera when it runs. Game thread only.
class Dimensions : public Platform::EngineService
{
public:
    static constexpr float CARDRATIO = 1.2f;  // card height / card width
    static constexpr float TEXTRATIO = 0.12f; // text height / card height

    // The engine's layout, made on first use, and computed again for a screen that changed size.
    static Dimensions& Of(Platform::Engine& engine);
    // Computes the fixed fields again when the screen's size is not the one they were computed for.
    void Refresh();

    // Made by the engine (Of); lays out the engine's current screen.
    explicit Dimensions(Platform::Engine& engine);
    Dimensions(const Dimensions&) = delete;
    Dimensions& operator=(const Dimensions&) = delete;

    // Every screen: conversions, the turn bars, the card texts, the turn figures and the buttons
    // (Dimensions.cpp).

    // A screen distance in pixels to world units along x.
    float S2WDist(float d) const;
    // Taller than wide: the sizes follow the width, and the sentence's cards stand in rows.
    bool Portrait() const;
    float PaddingWC() const;

    Platform::Vec2 GetTurnbarLocation(Turn t) const;
    Platform::Vec2 GetTurnbarSize() const;

    // pos is a card's world position, cardSize its size in pixels.
    // Pixels: TEXTRATIO of the card's height times CaptionScale, never below MinCaptionSize.
    float GetCardTextSize(Platform::Vec2 cardSize) const;
    // The sentence's cards and slots, the cardScale setting (0.75 to 1.5; 1 without settings).
    float CardScale() const;
    // The captionScale setting (1..2): how much larger than the default the captions are drawn.
    float CaptionScale() const;
    Platform::Vec2 GetCardTextLocation(Platform::Vec2 pos, Platform::Vec2 cardSize) const;
    float GetCardLevelTextSize(Platform::Vec2 cardSize) const;
    Platform::Vec2 GetCardLevelTextLocation(Platform::Vec2 pos, Platform::Vec2 cardSize) const;

    Platform::Vec2 GetTurnIndicatorSize() const;
    // slotCount: the sentence on the board, whose rows of slots a portrait screen's figures stand over.
    Platform::Vec2 GetTurnIndicatorPosition(Turn t, int slotCount = 1) const;

    // Pixels: 0.4 card widths times ButtonScale.
    Platform::Vec2 GetIconButtonSize() const;
    // The buttonScale setting (1..2): how much larger than the card-sized default the icon buttons are.
    float ButtonScale() const;
    // The band along the top edge, between the icon buttons, that keeps what was said (the history
    // setting): its size in pixels, (0, 0) when the setting is off, and its centre in world units.
    // The cards' top wall stands at its lower edge.
    Platform::Vec2 GetHistoryBandSize() const;
    Platform::Vec2 GetHistoryBandLocation() const;
    static constexpr int HistoryRows = 2; // rows the band shows; older ones scroll off
    Platform::Vec2 GetRefreshButtonPosition() const;
    Platform::Vec2 GetHomeButtonPosition() const;
    // Where the swipe hint starts: over the turn's own turn bar, one card height up.
    Platform::Vec2 GetTurnHintLocation(Turn turn) const;

    // The sentence area: the cards of the sentence row, the floor strip and the slots (SentenceLayout.cpp).
    Platform::Vec2 GetSentenceCardSize() const;
    // index counts from the turn's own edge; Out is the same row one screen width off the screen.
    // scale is the sentence's share of the standard card size (GetSentenceScale).
    Platform::Vec2 GetSentenceCardLocation(Turn t, int index, float scale = 1.0f) const;
    Platform::Vec2 GetSentenceCardLocationOut(Turn t, int index, float scale = 1.0f) const;
    Platform::Vec2 GetSentenceCardDropLocation(Turn t, int index) const;
    Platform::Vec2 GetSentenceCardExitLocation(Turn t) const;

    // The floor strip under the slots, centred on the bottom edge.
    Platform::Vec2 GetBaseSize() const;
    Platform::Vec2 GetBaseLocation() const;
    // How much denser the water is than on a landscape screen: a portrait screen's world unit holds
    // more pixels, so a slot of the same pixel size is smaller in world units and must still float.
    float GetWaterDensityScale() const;
    // Pixels: the screen y of the lower and the upper end of the walls at the screen's sides.
    Platform::Vec2 GetSideWallSpan() const;
    // Pixels from the screen's side to the side walls' centre lines: a portrait screen's cards spread
    // out to the walls, and their coloured edges must not cross the screen's.
    float GetSideWallInset() const;
    // How many rows the slots of a sentence of slotCount slots take (1 to MaxSlotRows): more than one
    // where one row would shrink its cards below MinRowShare of the cardScale setting.
    int GetSlotRows(int slotCount) const;
    // Slots in every row but the last, which takes the rest.
    int GetSlotsPerRow(int slotCount) const;
    // The share of the standard card and slot size that a sentence of slotCount slots gets: the
    // cardScale setting while a row of its slots fits the screen width, else just small enough to fit.
    float GetSentenceScale(int slotCount) const;
    // The standard slot, and the slot of a sentence of slotCount slots.
    Platform::Vec2 GetSlotSize() const;
    Platform::Vec2 GetSlotSize(int slotCount) const;
    // rightToLeft mirrors the places within each row; row 0 is the top one, the last floats on the water.
    Platform::Vec2 GetSlotLocation(int index, int maxSize, bool rightToLeft = false) const;
    static constexpr int MaxSlotRows = 3;
    static constexpr float MinRowShare = 2.0f / 3.0f;
    static constexpr float MinCaptionSize = 14.0f; // pixels: the smallest caption a player has to read

    // The picker area: the main, matching and choice cards, the separators and the conversation cards
    // (PickerLayout.cpp).
    Platform::Vec2 GetMainCardLocation(Turn t) const;
    Platform::Vec2 GetMainCardSize() const;
    // index 0..2 (upper, lower left, lower right); any other index throws std::out_of_range.
    Platform::Vec2 GetMatchingCardLocations(Turn t, int index) const;
    // The sentence-card size, not the matching-card size of the choice cards.
    Platform::Vec2 GetMatchingCardSize() const;

    // The main-card size for up to 4 choices, the smaller matching-card size for more.
    Platform::Vec2 GetChoiceCardSize(int maxSize) const;
    // Up to 4 cards in one row, more in a row of 4 above a row of the rest; each row is listed from the
    // inside out, the right card of each pair first. maxSize 0 or less gives an empty list.
    std::vector<Platform::Vec2> GetChoiceCardLocations(int maxSize, Turn t) const;

    Platform::Vec2 GetHorizontalSeparaterLoc() const;
    Platform::Vec2 GetHorizontalSeparaterSize() const;
    Platform::Vec2 GetVerticalSeparaterLoc() const;
    Platform::Vec2 GetVerticalSeparaterSize() const;

    // max cards stacked near the top-right corner; t is not used. A negative max throws
    // std::invalid_argument.
    std::vector<Platform::Vec2> GetConversationCardLocations(int max, Turn t) const;

    // The reward screen: the level progress bar and the scratch card (RewardLayout.cpp).
    Platform::Vec2 GetLevelProgressLocation() const;
    Platform::Vec2 GetLevelProgressMaskLocation() const;
    Platform::Vec2 GetLevelProgressSize() const;

    // The scratch card sits on the world origin, not converted.
    Platform::Vec2 GetScratchCardLocation() const;
    Platform::Vec2 GetScratchCardSize() const;
    // Scale factors, not pixels.
    Platform::Vec2 GetScratchCardFrontImageScale() const;
    Platform::Vec2 GetScratchScale() const;
    Platform::Vec2 GetInitialScratchPosition() const;
    // Font sizes of the top and the bottom text.
    std::array<float, 2> GetScratchTextSizes() const;
    // World offsets from the card's centre line of the top and the bottom text.
    std::array<Platform::Vec2, 2> GetScratchTextPositions() const;
    Platform::Vec2 GetScratchDoneButtonSize() const;
    Platform::Vec2 GetScratchDoneButtonPosition() const;
    float GetScratchMessageTextSize() const;
    Platform::Vec2 GetScratchMessagePosition() const;

private:
    // Screen point (pixels) to world x, y through the camera.
    Platform::Vec2 S2W(Platform::Vec2 v) const;
    float ScreenW() const;
    float ScreenH() const;
    // Half the screen width (height) in whole pixels, rounded down.
    float HalfDownW() const;
    float HalfDownH() const;
    // Pixels: the short side (the height of a landscape screen), from which the sizes are taken.
    float Base() const;

    void Compute();
    float GetSentenceCardHeight() const;
    float SlotGap() const;
    float SlotRowScale(int perRow) const;
    float SlotRowPitch(int slotCount) const; // pixels
    // Pixels: the screen y of the top of the cards standing on the top row of slots.
    float SlotRowsTop(int slotCount) const;
    float SlotWidthInCards() const; // a slot's width over a card's
    float ButtonInset() const;      // pixels from the top corners to the icon buttons' centres
    float GetLowerPaneHeight() const;

    // How many of a sentence's cards (at scale) stand side by side.
    int SentenceCardsPerRow(float scale) const;
    // Where card `index` stands in the rows: x its place from the turn's edge, y its centre's screen y.
    Platform::Vec2 SentenceCardRowPlace(int index, float scale) const;
    // Screen x, y of a sentence-card centre; outside shifts the row by one screen width off the screen.
    Platform::Vec2 SentenceCardStartLeft(int index, bool outside, float scale) const;
    Platform::Vec2 SentenceCardStartRight(int index, bool outside, float scale) const;
    Platform::Vec2 SentenceCardStartDropLeft(int index, bool outside) const;
    Platform::Vec2 SentenceCardStartDropRight(int index, bool outside) const;

    std::vector<Platform::Vec2> GetChoiceCardLocs(int maxSize, Turn t) const;
    // center is a screen point and cardWidth a width, both in pixels.
    std::vector<Platform::Vec2> GetChoiceCardsRow(int rowSize, Platform::Vec2 center, float cardWidth) const;

    Platform::Vec2 turnbarLeftLoc;                            // world
    Platform::Vec2 turnbarRightLoc;                           // world
    Platform::Vec2 turnbarSize;                               // pixels: (T, H)
    float padding = 0.0f;                                     // pixels: P, the standard gap
    float paddingWC = 0.0f;                                   // P over the screen x of world point (1, 1)
    Platform::Vec2 sentenceCardSize;                          // pixels: (cw, ch)
    Platform::Vec2 mainCardSize;                              // pixels
    Platform::Vec2 mainCardLocLeft;                           // world
    Platform::Vec2 mainCardLocRight;                          // world
    Platform::Vec2 matchingCardSize;                          // pixels
    std::array<Platform::Vec2, 3> matchingCardLocationsLeft;  // world
    std::array<Platform::Vec2, 3> matchingCardLocationsRight; // world
    Platform::Vec2 W2S;                                       // screen point of world point (1, 1)
    std::array<Platform::Vec2, 2> choiceCardSize;             // pixels: main card, matching card
    Platform::Vec2 horizontalSepLoc;                          // world
    Platform::Vec2 verticalSepLoc;                            // world
    Platform::Vec2 hsepSize;                                  // pixels
    Platform::Vec2 vsepSize;                                  // pixels
    int _laidOutWidth = 0;                                    // the screen size the fields are for
    int _laidOutHeight = 0;
    Platform::Engine& _engine; // for the play settings
    const Platform::Screen& _screen;
    const Platform::Camera& _camera;
};

} // namespace QEL
