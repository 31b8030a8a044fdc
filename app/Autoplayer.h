#pragma once

#include "board/QELFloatingBlocks.h"
#include "flow/QELGameManager.h"
#include "flow/QELKeyFocus.h"
#include "flow/QELPlayArea.h"
#include "flow/QELScratch.h"
#include "platform/base/Random.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace Platform
{
class SceneObject;
}

namespace QEL
{

class QELSentenceCard;

// Plays the game like a person, in one of four ways. Once the cards have settled it takes an
// attracted card (the correct one where one is attracted, otherwise a random one) and sends the
// sentence as soon as the board is ready; picker options are cards like any other. When the reward
// shows it takes the cover off and presses done.
//
//   Drag: drags the card to its slot's snap point over about half a second, swipes away from the
//         speaker, rubs the reward's cover in strokes.
//   Tap:  taps the card and the speaking figure, holds one still touch on the cover.
//   Keys: Tab until the focus is on what it means to take, then Enter.
//   Scan: waits for the scanning focus to come to it and presses the one switch (Space); the shell
//         turns scanning on.
//
// As a person would, it tries a sentence's send again when it did not go, takes no picker entry again
// that failed (refreshing the picker, or going back, when only those are offered), and gives up, saying
// why, when nothing playable is left or play has not moved on for StallSeconds.
class Autoplayer : public Platform::Component
{
public:
    enum class Method
    {
        Drag,
        Tap,
        Keys,
        Scan,
    };
    // "drag", "tap", "keys" or "scan"; anything else is Drag.
    static Method ParseMethod(std::string_view name);

    // Set by the shell; held by handle, so that a screen destroyed first stops the player instead
    // of being touched. Play stops once the board is gone.
    Platform::Handle<QELPlayArea> playArea; // a component of the conversation screen
    Platform::Handle<QELFloatingBlocks> board;
    Platform::Handle<QELScratch> scratch;     // may be empty: no reward screen
    Platform::Handle<QELKeyFocus> focus;      // needed for Keys and Scan
    Platform::Handle<QELGameManager> manager; // the picker on show and the content problems; may be empty
    Method method = Method::Drag;
    std::uint64_t seed = 1;

    // Seconds the cards get to settle after a draw or an attachment before the next drag.
    static constexpr float SettleTime = 1.2f;
    static constexpr int DragFrames = 30; // about half a second at 60 frames a second
    // Seconds a scanning player waits for the focus before it looks again at what to take.
    static constexpr float ScanPatience = 30.0f;
    // A sentence that is still there this long after its send is sent again, at most SendTries times.
    static constexpr float SendPatience = 2.0f;
    static constexpr int SendTries = 5;
    // Times a picker that offers only entries that failed is refreshed before the player goes back from
    // it (a topic's) or gives up (the top level's).
    static constexpr int PickerRefreshes = 4;
    // Seconds of game time without a step of play (a card placed, a sentence sent, another screen)
    // after which the player gives up: longer than any wait of its own.
    static constexpr float StallSeconds = 2.0f * ScanPatience + 10.0f;

    // Why the player stopped before the end of play: empty while it plays.
    const std::string& GaveUp() const { return _gaveUp; }

protected:
    void Start() override;

private:
    Platform::Routine Play();
    // Ends early once the card is destroyed (the screen cleared under the drag).
    Platform::Routine PlaceCard(Platform::Handle<QELSentenceCard> card);
    // `attempt` 0 is the first send of the sentence; a later one tries a little elsewhere.
    Platform::Routine Send(int attempt);
    // On a picker that offers only entries that failed: refresh, back, or give up.
    Platform::Routine LeavePicker();
    Platform::Routine Press(Platform::SceneObject* button, float hold);
    Platform::Routine Scratch();
    // Keys and Scan: brings the focus to `target` and takes it.
    Platform::Routine Take(Platform::Handle<Platform::SceneObject> target);
    // Tap: a press and a release `frames` frames later, at `at` (pixels).
    Platform::Routine TapAt(Platform::Vec2 at, int frames = 1);
    // Queues a press and waits until the touch filter has let it count (holdTime).
    Platform::Routine PressAt(Platform::Vec2 at);
    // A drag cannot be made when presses count only at their release: the card is tapped instead.
    bool DragsCount() const;

    // Whether the picker entry taken last led anywhere; it goes on the failed list when not.
    void JudgeLastChoice();
    std::string PickerOnShow() const;
    // Why the settings leave this way of playing no way to place a card or send; nothing when they do not.
    std::optional<std::string> WhyUnplayable() const;
    void Stop(std::string why);
    // Notes the time of the last step of play; true once none has come for StallSeconds.
    bool Stalled();

    Platform::Random _random{1}; // seeded apart from the game, so a replay without it draws the same
    struct Choice
    {
        std::string key; // "Topic: NAME" or "Conversation: NAME"
        bool topic = false;
        std::string name;
        int ended = 0; // conversations ended when it was taken
    };
    std::optional<Choice> _choice; // the picker entry placed last, until a picker is seen again
    std::set<std::string> _failed;
    int _refreshes = 0; // of pickers offering only failed entries, since an entry was last taken
    std::string _gaveUp;
    struct Step
    {
        const void* conversation = nullptr;
        int selected = 0;
        int ended = 0;
        bool reward = false;
        bool operator==(const Step&) const = default;
    };
    Step _step;
    double _stepAt = 0.0;
};

} // namespace QEL
