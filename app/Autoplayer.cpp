/*
 * Plays the conversation board through queued input, leaving the game itself to react. Start seeds
 * the random generator and launches Play, a loop that handles one thing on each pass: a reward
 * that is showing, else a board that is ready to send, else one attracted card. PlaceCard, Send
 * and Scratch do the work for the chosen method, with TapAt for single touches and Take for the
 * focus-driven keys. All of them are routines that suspend between frames, so a handle has to be
 * tested again after a wait before it is used.
 */
#include "app/Autoplayer.h"

#include "board/BasicSlot.h"
#include "board/IQELTurnIndicator.h"
#include "board/QELFloatingBlocks.h"
#include "cards/Card.h"
#include "cards/MovableChargedObject.h"
#include "cards/QELSentenceCard.h"
#include "flow/QELKeyFocus.h"
#include "flow/QELScratch.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"

#include <vector>

namespace QEL
{

using namespace Platform;

namespace
{

// Only x and y go through the camera; the depth is dropped. The object must not be null.
Vec2 PixelsOf(Engine& engine, const SceneObject* o)
{
    const Vec3 at = o->Position();
    return engine.GetService<Camera>().WorldToScreen(Vec2{at.x, at.y});
}

} // namespace

// The match is exact and case-sensitive, so "Tap" or an empty name ends up as Drag.
Autoplayer::Method Autoplayer::ParseMethod(std::string_view name)
{
    if (name == "tap")
        return Method::Tap;
    if (name == "keys")
        return Method::Keys;
    if (name == "scan")
        return Method::Scan;
    return Method::Drag;
}

void Autoplayer::Start()
{
    // The seed is read only here, so it has to be set before the component starts.
    _random.Seed(seed);
    StartRoutine(Play());
}

Routine Autoplayer::Play()
{
    co_await Wait(SettleTime);
    while (board)
    {
        // The reward is looked at before the board, so no card is picked while it is showing. The
        // handle can be set while its object is still inactive, hence the second test.
        if (QELScratch* reward = scratch.Get(); reward != nullptr && reward->Object()->ActiveInHierarchy())
        {
            co_await Scratch();
            continue;
        }
        if (board->IsReady())
        {
            co_await Send();
            // Holds until the board stops being ready; otherwise the next pass would send the same
            // sentence again.
            while (board && board->IsReady())
                co_await NextFrame();
            co_await Wait(SettleTime);
            continue;
        }
        std::vector<QELSentenceCard*> attracted;
        QELSentenceCard* correct = nullptr;
        for (IQELCard* c : board->GetSentenceCards())
        {
            auto* card = dynamic_cast<QELSentenceCard*>(c);
            auto* mover = card != nullptr ? card->Object()->GetComponent<MovableChargedObject>() : nullptr;
            // A card counts only if it can move, something attracts it, it is not selected yet and
            // its inner card is active.
            if (mover == nullptr || mover->AttractCO() == nullptr || card->Selected() ||
                !card->GetCard()->Object()->ActiveSelf())
                continue;
            attracted.push_back(card);
            PhrasePtr phrase = board->PhraseOf(card);
            // The first correct card wins, but the loop runs on because the full list is needed
            // when none is correct.
            if (correct == nullptr && phrase != nullptr && phrase->IsCorrectChoice())
                correct = card;
        }
        if (attracted.empty())
        {
            co_await Wait(0.25f);
            continue;
        }
        // The list cannot be empty here, so the random pick has at least one card to choose from.
        QELSentenceCard* next =
            correct != nullptr
                ? correct
                : attracted[static_cast<size_t>(_random.Range(0, static_cast<int>(attracted.size())))];
        co_await PlaceCard(next);
        co_await Wait(SettleTime);
    }
}

Routine Autoplayer::PlaceCard(Handle<QELSentenceCard> next)
{
    Input& input = GetEngine().GetInput();
    const Camera& camera = GetEngine().GetService<Camera>();
    switch (method)
    {
    case Method::Drag: {
        SceneObject* slot = next->Object()->GetComponent<MovableChargedObject>()->AttractCO();
        // Both ends are read once, in world coordinates, so the drag follows a straight line even
        // if the card or slot moves meanwhile.
        const Vec2 from = next->GetSnapPoint();
        const Vec2 to = slot->GetComponent<BasicSlot>()->GetSnapPoint();
        input.QueuePress(camera.WorldToScreen(from));
        co_await NextFrame();
        // Stops early once the card is selected or destroyed. With x going from 100 to 400, i = 10
        // of 30 gives 200.
        for (int i = 1; i <= DragFrames && next && !next->Selected(); ++i)
        {
            input.QueueMove(camera.WorldToScreen(from + (to - from) * (static_cast<float>(i) / DragFrames)));
            co_await NextFrame();
        }
        // Runs however the loop ended, so the pointer is not left down. It uses only the stored
        // end point, as the card may be gone.
        input.QueueRelease(camera.WorldToScreen(to));
        break;
    }
    case Method::Tap:
        co_await TapAt(camera.WorldToScreen(next->GetSnapPoint()));
        break;
    case Method::Keys:
    case Method::Scan:
        co_await Take(next->GetCard()->Object());
        break;
    }
}

Routine Autoplayer::Send()
{
    Input& input = GetEngine().GetInput();
    switch (method)
    {
    case Method::Drag: {
        // Press in the empty sky under the top wall and slide away from the speaker.
        const Screen& screen = GetEngine().GetService<Screen>();
        const Vec2 sky{0.5f * static_cast<float>(screen.Width()),
                       static_cast<float>(screen.Height()) - 10.0f};
        // A speaker on the left gives a slide to the right: on a screen 1000 pixels wide dx is
        // 150, and -150 for the right speaker.
        const float dx =
            (board->ShownTurn() == Turn::Left ? 0.15f : -0.15f) * static_cast<float>(screen.Width());
        input.QueuePress(sky);
        co_await NextFrame();
        input.QueueMove({sky.x + 0.5f * dx, sky.y});
        co_await NextFrame();
        input.QueueRelease({sky.x + dx, sky.y});
        break;
    }
    case Method::Tap:
        if (IQELTurnIndicator* indicator = board->GetTurnIndicator())
            co_await TapAt(PixelsOf(GetEngine(), indicator->GetFigure(board->ShownTurn())));
        break;
    case Method::Keys:
        // Enter goes out directly here, without moving the focus by Tab first.
        input.QueueKey(Key::Enter);
        co_await NextFrame();
        break;
    case Method::Scan:
        if (IQELTurnIndicator* indicator = board->GetTurnIndicator())
            co_await Take(indicator->GetFigure(board->ShownTurn()));
        break;
    }
}

Routine Autoplayer::Scratch()
{
    Input& input = GetEngine().GetInput();
    const Screen& screen = GetEngine().GetService<Screen>();
    co_await Wait(1.0f); // the screen is taken in first
    // The reward may have been destroyed during the wait.
    if (!scratch)
        co_return;
    const Vec2 mid{0.5f * static_cast<float>(screen.Width()), 0.5f * static_cast<float>(screen.Height())};
    switch (method)
    {
    case Method::Drag: {
        // Rub across the card in strokes a little apart, as a finger does, until the cover is off.
        const float reach = 0.25f * static_cast<float>(screen.Width());
        const float step = 0.06f * static_cast<float>(screen.Height());
        for (int stroke = 0; stroke < 10 && scratch && !scratch->IsScratched(); ++stroke)
        {
            // Five rows around the middle, used twice in ten strokes: with a height of 1000 the
            // offsets are -120, -60, 0, 60 and 120.
            const float y = mid.y + step * static_cast<float>(stroke % 5 - 2);
            // Even strokes start on the left and odd ones on the right. As five is odd, the second
            // round crosses each row in the opposite direction.
            const float from = stroke % 2 == 0 ? -reach : reach;
            input.QueuePress({mid.x + from, y});
            co_await NextFrame();
            for (int i = 1; i <= 30; ++i)
            {
                // Runs from one side to the other: i = 15 is the middle and i = 30 the far end.
                // Only stored numbers are used, so a stroke can finish after the reward is gone.
                input.QueueMove({mid.x + from * (1.0f - 2.0f * static_cast<float>(i) / 30.0f), y});
                co_await NextFrame();
            }
            input.QueueRelease({mid.x - from, y});
            co_await Wait(0.3f);
        }
        break;
    }
    case Method::Tap:
        // A touch held still rubs as well: no path needed.
        co_await TapAt(mid, QELScratch::ScratchedAfter + 10);
        break;
    case Method::Keys:
    case Method::Scan:
        if (scratch->_frontImage != nullptr)
            co_await Take(scratch->_frontImage);
        break;
    }
    co_await Wait(1.0f);
    if (!scratch)
        co_return;
    if (scratch->_doneButton != nullptr && scratch->_doneButton->ActiveInHierarchy())
    {
        if (method == Method::Keys || method == Method::Scan)
            co_await Take(scratch->_doneButton);
        else
            co_await TapAt(PixelsOf(GetEngine(), scratch->_doneButton));
    }
    co_await Wait(SettleTime);
}

Routine Autoplayer::Take(Handle<SceneObject> target)
{
    Input& input = GetEngine().GetInput();
    // A target that is gone is never focused: the wait ends at its limit.
    auto focused = [this, &target] { return focus && target && focus->Focused() == target.Get(); };
    // Without a focus object neither branch waits and no key is queued; the routine just lets one
    // frame pass.
    if (method == Method::Keys)
    {
        // The limit of 40 Tabs keeps a target that never gets the focus from holding up the
        // player.
        for (int i = 0; i < 40 && focus && !focused(); ++i)
        {
            input.QueueKey(Key::Tab);
            co_await NextFrame();
        }
    }
    else
    {
        const double until = GetEngine().GetClock().Time() + ScanPatience;
        while (focus && !focused() && GetEngine().GetClock().Time() < until)
            co_await NextFrame();
    }
    // The key is seen in the next frame's input step, before the scan can move on.
    if (focused())
        input.QueueKey(method == Method::Keys ? Key::Enter : Key::Space);
    co_await NextFrame();
}

// The press and release share one position, so nothing is dragged. The last frame keeps what the
// caller queues next apart from the release.
Routine Autoplayer::TapAt(Vec2 at, int frames)
{
    Input& input = GetEngine().GetInput();
    input.QueuePress(at);
    for (int i = 0; i < frames; ++i)
        co_await NextFrame();
    input.QueueRelease(at);
    co_await NextFrame();
}

} // namespace QEL
