/*
 * Runs all of play as one coroutine, Play, which on each turn of its loop looks afresh at the
 * reward screen, the board and the cards and takes one action. What the action does depends on the
 * method, but it comes down to queued input with waits between, mostly through PressAt and TapAt
 * for the pointer and Take for keys. The screen can be destroyed during a wait, so the board, the
 * reward and the card being placed are held by handle and tested again afterwards. Stop only
 * records a reason; the caller has to return.
 */
#include "app/Autoplayer.h"

#include "layout/QELSettings.h"

#include "board/BasicSlot.h"
#include "board/IQELTurnIndicator.h"
#include "board/QELFloatingBlocks.h"
#include "cards/Card.h"
#include "cards/MovableChargedObject.h"
#include "cards/QELIconButton.h"
#include "cards/QELSentenceCard.h"
#include "flow/QELGameManager.h"
#include "flow/QELKeyFocus.h"
#include "flow/QELScratch.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace QEL
{

using namespace Platform;

namespace
{

// LeavePicker builds the same form by hand for a topic, so a change here must be made there too,
// or its key would no longer match an entry.
std::string ChoiceKey(const IQELPhrase& phrase)
{
    return phrase.GetPhraseType() + ": " + phrase.GetText().value_or("");
}

Vec2 PixelsOf(Engine& engine, const SceneObject* o)
{
    const Vec3 at = o->Position();
    return engine.GetService<Camera>().WorldToScreen(Vec2{at.x, at.y});
}

} // namespace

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
    _random.Seed(seed);
    // The stall clock runs from here; left at 0 it would count whatever time the engine's clock
    // already showed.
    _stepAt = GetEngine().GetClock().Time();
    StartRoutine(Play());
}

std::optional<std::string> Autoplayer::WhyUnplayable() const
{
    if ((method != Method::Drag && method != Method::Tap) || DragsCount())
        return std::nullopt;
    const PlaySettings& settings = GetEngine().GetService<QELSettings>().Get();
    if (!settings.tapToPlace)
        return std::string("the settings leave no way to place a card by touch: with releaseActivates a "
                           "drag counts only where it is let go, and tapToPlace is off (keys or scan can "
                           "play)");
    // Only Tap is refused for this: Drag, when it cannot swipe, falls back on Enter in Send.
    if (method == Method::Tap && !settings.tapToSend)
        return std::string("the settings leave no way to send a sentence by touch: with releaseActivates "
                           "a swipe never counts, and tapToSend is off (keys or scan can play)");
    return std::nullopt;
}

void Autoplayer::Stop(std::string why)
{
    // The routine that gives up returns at once; the shell ends the run.
    _gaveUp = std::move(why);
}

bool Autoplayer::Stalled()
{
    // A snapshot of what play can change. The conversation's address is only compared, never
    // followed, so it does no harm if that conversation is gone.
    Step now;
    if (QELPlayArea* area = playArea.Get())
    {
        now.conversation = area->GetConversation().get();
        now.ended = area->Ended();
    }
    for (IQELCard* c : board->GetSentenceCards())
        now.selected += c->Selected() ? 1 : 0;
    now.reward = scratch && scratch->Object()->ActiveInHierarchy();
    const double time = GetEngine().GetClock().Time();
    // Any difference restarts the clock, a fall as well as a rise, such as from 3 selected cards
    // to 0. The limit is 2 * 30 + 10 = 70 seconds.
    if (!(now == _step))
    {
        _step = now;
        _stepAt = time;
    }
    return time - _stepAt > StallSeconds;
}

std::string Autoplayer::PickerOnShow() const
{
    QELGameManager* game = manager.Get();
    if (game == nullptr || game->TopicStack().empty())
        return "";
    return game->TopicStack().back()->name.value_or("");
}

void Autoplayer::JudgeLastChoice()
{
    if (!_choice)
        return;
    // A topic led on when its own picker shows; a conversation when one more has ended since.
    const bool ledOn =
        _choice->topic ? PickerOnShow() == _choice->name : playArea && playArea->Ended() > _choice->ended;
    // A conversation taken when 2 had ended has led on if the count is 3 by now. If it is still 2,
    // the entry is failed, and nothing takes it off the list again.
    if (!ledOn)
        _failed.insert(_choice->key);
    _choice.reset();
}

Routine Autoplayer::Play()
{
    co_await Wait(SettleTime);
    // The settings are read by now.
    if (std::optional<std::string> why = WhyUnplayable())
    {
        Stop(*why);
        co_return;
    }
    while (board)
    {
        if (Stalled())
        {
            const std::vector<std::string> shown =
                manager ? manager->ShownMessages() : std::vector<std::string>{};
            Stop("play has not moved on for " + std::to_string(static_cast<int>(StallSeconds)) +
                 " s: nothing playable is left" +
                 (shown.empty() ? std::string() : " (" + shown.back() + ")"));
            co_return;
        }
        if (QELScratch* reward = scratch.Get(); reward != nullptr && reward->Object()->ActiveInHierarchy())
        {
            co_await Scratch();
            continue;
        }
        if (board->IsReady())
        {
            // A swipe that did not send is made again, as a person would, a few times.
            for (int attempt = 0; attempt < SendTries && board && board->IsReady(); ++attempt)
            {
                co_await Send(attempt);
                const double until = GetEngine().GetClock().Time() + SendPatience;
                // A board that is no longer ready is the sign that the send worked. With 5 tries
                // of up to 2 seconds each, a sentence gets about 10 seconds before the player
                // stops.
                while (board && board->IsReady() && GetEngine().GetClock().Time() < until)
                    co_await NextFrame();
            }
            if (board && board->IsReady())
            {
                Stop("the sentence did not go after " + std::to_string(SendTries) + " sends");
                co_return;
            }
            co_await Wait(SettleTime);
            continue;
        }
        std::vector<QELSentenceCard*> attracted;
        QELSentenceCard* correct = nullptr;
        bool picker = false;
        for (IQELCard* c : board->GetSentenceCards())
        {
            auto* card = dynamic_cast<QELSentenceCard*>(c);
            auto* mover = card != nullptr ? card->Object()->GetComponent<MovableChargedObject>() : nullptr;
            // PlaceCard relies on this test: it uses the mover and the slot that attracts it
            // without checking either. A card already selected would otherwise be taken a second
            // time.
            if (mover == nullptr || mover->AttractCO() == nullptr || card->Selected() ||
                !card->GetCard()->Object()->ActiveSelf())
                continue;
            attracted.push_back(card);
            PhrasePtr phrase = board->PhraseOf(card);
            const PhraseKind kind = phrase != nullptr ? phrase->GetPhraseKind() : PhraseKind::Plain;
            picker = picker || kind == PhraseKind::Topic || kind == PhraseKind::Conversation;
            if (correct == nullptr && phrase != nullptr && phrase->IsCorrectChoice())
                correct = card;
        }
        if (attracted.empty())
        {
            co_await Wait(0.25f);
            continue;
        }
        if (picker)
        {
            // Back on a picker: what the last entry taken did is known now. Entries that failed stay
            // untaken.
            JudgeLastChoice();
            std::erase_if(attracted, [this](QELSentenceCard* card) {
                PhrasePtr phrase = board->PhraseOf(card);
                return phrase != nullptr && _failed.contains(ChoiceKey(*phrase));
            });
            // The correct card was found before the failed entries were dropped; without this a
            // failed one would be taken again and again.
            if (correct != nullptr &&
                std::find(attracted.begin(), attracted.end(), correct) == attracted.end())
                correct = nullptr;
            if (attracted.empty())
            {
                co_await LeavePicker();
                // LeavePicker has no result to return, so a reason in _gaveUp is how it says that
                // the run is over.
                if (!_gaveUp.empty())
                    co_return;
                continue;
            }
        }
        QELSentenceCard* next =
            correct != nullptr
                ? correct
                : attracted[static_cast<size_t>(_random.Range(0, static_cast<int>(attracted.size())))];
        PhrasePtr phrase = board->PhraseOf(next);
        // Noted before the card is placed, while its phrase can be read and the ended count does
        // not yet include this choice.
        std::optional<Choice> choice;
        if (picker && phrase != nullptr)
            choice = Choice{ChoiceKey(*phrase), phrase->GetPhraseKind() == PhraseKind::Topic,
                            phrase->GetText().value_or(""), playArea ? playArea->Ended() : 0};
        // The card may be destroyed while it is being placed, so the raw pointer is not used after
        // that.
        Handle<QELSentenceCard> placed = next;
        co_await PlaceCard(next);
        // Only a card that did get attached is a choice to judge. One that missed says nothing
        // about its entry, which stays on offer.
        if (choice && placed && placed->Selected())
        {
            _choice = std::move(choice);
            _refreshes = 0;
        }
        co_await Wait(SettleTime);
    }
}

Routine Autoplayer::LeavePicker()
{
    QELPlayArea* area = playArea.Get();
    const std::string topic = PickerOnShow();
    QELIconButton* refresh = area != nullptr ? area->RefreshButton() : nullptr;
    QELIconButton* back = area != nullptr ? area->BackButton() : nullptr;
    // Refreshing comes before going back, up to PickerRefreshes times. It is counted before the
    // press, so a press that changes nothing counts too.
    if (_refreshes < PickerRefreshes && refresh != nullptr && refresh->_icon != nullptr &&
        refresh->_icon->ActiveInHierarchy())
    {
        ++_refreshes;
        co_await Press(refresh->_icon, refresh->holdSeconds);
    }
    else if (!topic.empty() && back != nullptr && back->_icon != nullptr && back->_icon->ActiveInHierarchy())
    {
        // Nothing under this topic plays: it is not opened again.
        _failed.insert("Topic: " + topic);
        _refreshes = 0;
        co_await Press(back->_icon, back->holdSeconds);
    }
    else
    {
        std::string failed;
        size_t named = 0;
        // Counts every key but names only the first four: with 6 failed entries the text ends in
        // "and 2 more".
        for (const std::string& key : _failed)
            if (++named <= 4)
                failed += (failed.empty() ? "" : ", ") + key;
        if (named > 4)
            failed += " and " + std::to_string(named - 4) + " more";
        Stop("nothing playable is left: every entry offered failed (" + failed + ")");
        co_return;
    }
    co_await Wait(SettleTime);
}

Routine Autoplayer::Press(SceneObject* button, float hold)
{
    if (method == Method::Keys || method == Method::Scan)
    {
        co_await Take(button);
        co_return;
    }
    // Turns the hold into frames at 60 a second, with 10 to spare: 0.5 seconds gives 1 + 30 + 10 =
    // 41 frames.
    co_await TapAt(PixelsOf(GetEngine(), button), 1 + static_cast<int>(std::ceil(hold * 60.0f)) + 10);
}

Routine Autoplayer::PlaceCard(Handle<QELSentenceCard> next)
{
    Input& input = GetEngine().GetInput();
    const Camera& camera = GetEngine().GetService<Camera>();
    switch (method)
    {
    case Method::Drag: {
        if (!DragsCount())
        {
            co_await TapAt(camera.WorldToScreen(next->GetSnapPoint()));
            break;
        }
        // The slot and both end points are read before the first wait, since the card may be gone
        // after it.
        SceneObject* slot = next->Object()->GetComponent<MovableChargedObject>()->AttractCO();
        const Vec2 from = next->GetSnapPoint();
        const Vec2 to = slot->GetComponent<BasicSlot>()->GetSnapPoint();
        co_await PressAt(camera.WorldToScreen(from));
        for (int i = 1; i <= DragFrames && next && !next->Selected(); ++i)
        {
            // Even steps along a straight line: frame 15 of 30 is halfway, and frame 30 is at the
            // slot's snap point.
            input.QueueMove(camera.WorldToScreen(from + (to - from) * (static_cast<float>(i) / DragFrames)));
            co_await NextFrame();
        }
        // Released even when the loop ended early or the card is gone, or the pointer would still
        // be down at the next action.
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

Routine Autoplayer::Send(int attempt)
{
    Input& input = GetEngine().GetInput();
    switch (method)
    {
    case Method::Drag: {
        if (!DragsCount())
        {
            // No swipe can be made: the speaker is tapped where that sends, else Enter sends.
            IQELTurnIndicator* indicator = board->GetTurnIndicator();
            if (indicator != nullptr && GetEngine().GetService<QELSettings>().Get().tapToSend)
                co_await TapAt(PixelsOf(GetEngine(), indicator->GetFigure(board->ShownTurn())));
            else
            {
                input.QueueKey(Key::Enter);
                co_await NextFrame();
            }
            break;
        }
        // Press in the empty sky under the top wall and slide away from the speaker; again a little
        // lower and to one side, where the last swipe may have met something.
        const Screen& screen = GetEngine().GetService<Screen>();
        // Attempts 0, 1 and 2 start at 45, 50 and 55 percent of the width, then the round repeats.
        // Each starts 4 percent of the height lower than the last: on a screen 1000 high, attempt
        // 2 is at 1000 - 10 - 80 = 910.
        const Vec2 sky{(0.5f + 0.05f * static_cast<float>(attempt % 3 - 1)) *
                           static_cast<float>(screen.Width()),
                       static_cast<float>(screen.Height()) - 10.0f -
                           0.04f * static_cast<float>(attempt) * static_cast<float>(screen.Height())};
        // The sign gives the direction: on a screen 1000 wide, attempt 0 on the left's turn slides
        // from x = 450 to 600.
        const float dx =
            (board->ShownTurn() == Turn::Left ? 0.15f : -0.15f) * static_cast<float>(screen.Width());
        co_await PressAt(sky);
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
    if (!scratch)
        co_return;
    const Vec2 mid{0.5f * static_cast<float>(screen.Width()), 0.5f * static_cast<float>(screen.Height())};
    switch (method)
    {
    case Method::Drag: {
        if (!DragsCount())
        {
            co_await TapAt(mid, QELScratch::ScratchedAfter + 10);
            break;
        }
        // Rub across the card in strokes a little apart, as a finger does, until the cover is off.
        const float reach = 0.25f * static_cast<float>(screen.Width());
        const float step = 0.06f * static_cast<float>(screen.Height());
        for (int stroke = 0; stroke < 10 && scratch && !scratch->IsScratched(); ++stroke)
        {
            // Strokes 0 to 4 run from two steps below the middle to two above, 6 percent of the
            // height apart; 5 to 9 go over the same rows.
            const float y = mid.y + step * static_cast<float>(stroke % 5 - 2);
            const float from = stroke % 2 == 0 ? -reach : reach;
            co_await PressAt({mid.x + from, y});
            for (int i = 1; i <= 30; ++i)
            {
                // The factor falls to -1, passing 0 at i = 15, so the stroke ends as far beyond
                // the middle as it began before it. On a screen 1000 wide, stroke 0 goes from x =
                // 250 to 750 and stroke 1 comes back.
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
    // If the button is not showing, nothing is pressed. The reward then stays up and Play comes
    // back here, until Stalled ends the run.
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
    // The limit of 40 covers a target that the focus never reaches. The frame after each Tab lets
    // the focus move before it is tested again.
    if (method == Method::Keys)
    {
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
    // If the focus never came, no key was sent; the caller carries on and Play looks again at what
    // to take.
    co_await NextFrame();
}

Routine Autoplayer::PressAt(Vec2 at)
{
    GetEngine().GetInput().QueuePress(at);
    co_await NextFrame();
    // A press held back by the touch filter counts once it has lasted holdTime.
    const float hold = GetEngine().GetInput().GetTouchFilter().holdTime;
    // Waits slightly longer than holdTime, 0.15 seconds for a holdTime of 0.1, so that the press
    // counts before a move or release follows.
    if (hold > 0.0f)
        co_await Wait(hold + 0.05f);
}

bool Autoplayer::DragsCount() const
{
    return !GetEngine().GetInput().GetTouchFilter().releaseActivates;
}

Routine Autoplayer::TapAt(Vec2 at, int frames)
{
    Input& input = GetEngine().GetInput();
    co_await PressAt(at);
    // PressAt has already let at least one frame pass, so the count starts at 1: the default adds
    // no wait, and 41 adds 40 frames.
    for (int i = 1; i < frames; ++i)
        co_await NextFrame();
    input.QueueRelease(at);
    co_await NextFrame();
}

} // namespace QEL
