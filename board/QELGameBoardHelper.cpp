#include "board/QELGameBoardHelper.h"

#include "layout/Dimensions.h"
#include "layout/QELSettings.h"

#include "board/IQELSlots.h"
#include "board/IQELTurnIndicator.h"
#include "board/QELSpawner.h"
#include "board/QELSwipeHint.h"
#include "cards/Card.h"
#include "cards/Draggable.h"
#include "cards/HoldRing.h"
#include "cards/MovableChargedObject.h"
#include "cards/QELSentenceCard.h"
#include "media/QELHelper.h"
#include "platform/core/Affine3.h"
#include "platform/core/Camera.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"

#include <algorithm>
#include <cmath>

namespace QEL
{

using namespace Platform;

std::shared_ptr<IQELSentence> QELGameBoardHelper::Sentence() const
{
    return _conv ? _conv->GetCurrentSentence() : nullptr;
}

std::vector<IQELCard*> QELGameBoardHelper::GetSentenceCards() const
{
    std::vector<IQELCard*> cards;
    cards.reserve(_sentenceCards.size());
    for (const Handle<IQELCard>& c : _sentenceCards)
        if (IQELCard* card = c.Get())
            cards.push_back(card);
    return cards;
}

void QELGameBoardHelper::Show(Turn turn)
{
    // A sentence left ready by back or refresh must not make the next one start ready.
    _ready = false;
    _swiping = false;
    _sent = false;
    _sentenceCards.clear();
    _cardOf.clear();
    _placed.clear();
    EndHold();
    _incorrect.clear();
    _spokenAtAttach.clear();
    _turn = turn;
    if (IQELTurnIndicator* indicator = _turnIndicator.Get())
        indicator->Show(turn);

    std::shared_ptr<IQELSentence> sentence = Sentence();
    if (!sentence)
        return;
    const std::vector<PhrasePtr>& slotList = sentence->GetSentencePhrases();
    const int n = static_cast<int>(slotList.size());
    for (int i = 0; i < n; ++i)
        ShowSlot(slotList[static_cast<size_t>(i)], turn, i, n);

    const std::vector<PhrasePtr>& phrases = sentence->GetPhrases();
    const int m = static_cast<int>(phrases.size());
    // The scale follows the number of slots, not of cards, which can be larger when the sentence
    // has choices.
    const float scale = Dimensions::Of(GetEngine()).GetSentenceScale(n);
    std::vector<SceneObject*> all;
    auto add = [&](IQELCard* card, const PhrasePtr& ph, int i) {
        if (card == nullptr)
            return;
        if (auto* sentenceCard = dynamic_cast<QELSentenceCard*>(card))
        {
            sentenceCard->SetSlotHint(_slotHint);
            sentenceCard->SetScale(scale);
        }
        // `i` and `m` count phrases, not cards. For A, a choice of B or C, and D, the indices are
        // 0, 1, 1 and 2 with m = 3, although four cards are made.
        card->Show(ph, i, turn, m);
        _sentenceCards.push_back(card);
        _cardOf.emplace_back(ph, card);
        all.push_back(card->GetSceneObject());
        // The handler keeps the phrase, since the card reports only the slot and itself when it
        // attaches.
        card->SetOnAttach(
            [this, ph](SceneObject* slot, SceneObject* cardObject) { OnAttached(slot, cardObject, ph); });
    };
    auto* spawner = GetComponent<QELSpawner>();
    for (int i = 0; i < m; ++i)
    {
        const PhrasePtr& ph = phrases[static_cast<size_t>(i)];
        // A choice gets no card of its own: each of its options gets one, and the options compete
        // for the same slot.
        if (ph->IsChoice() || ph->IsMultipleChoice())
        {
            for (const PhrasePtr& c : ph->GetChoices())
                add(spawner != nullptr ? spawner->SpawnSentenceCard(Object()) : nullptr, c, i);
        }
        else
            add(CreateCard(), ph, i);
    }

    const std::vector<SceneObject*> slots = GetSlots();
    for (size_t i = 0; i < slots.size(); ++i)
    {
        all.push_back(slots[i]);
        // Only the first slot starts visible; ChangeAttraction shows each later one when its turn
        // comes.
        if (slots[i] != nullptr && i > 0)
            slots[i]->SetActive(false);
    }
    // This needs a second pass, because the list is complete only once the last card and slot are
    // in it.
    for (IQELCard* card : GetSentenceCards())
        card->SetCardsAndSlots(all);
    ChangeAttraction();
}

// Null means there is nothing to fill. The usual case is a finished sentence: with three phrases
// the index 3 lies past the last slot. ChangeAttraction takes null as complete.
SceneObject* QELGameBoardHelper::GetCurrentSlot() const
{
    std::shared_ptr<IQELSentence> sentence = Sentence();
    SceneObject* slots = _slots.Get();
    if (!sentence || slots == nullptr)
        return nullptr;
    const int k = sentence->GetCurrentIndex();
    if (k < 0 || static_cast<size_t>(k) >= sentence->GetSentencePhrases().size())
        return nullptr;
    auto* rail = slots->GetComponent<IQELSlots>();
    return rail != nullptr ? rail->GetSlot(k) : nullptr;
}

SceneObject* QELGameBoardHelper::FindCardByPhrase(const PhrasePtr& ph) const
{
    for (const auto& [phrase, card] : _cardOf)
    {
        if (phrase == ph)
        {
            IQELCard* c = card.Get();
            return c != nullptr ? c->GetSceneObject() : nullptr;
        }
    }
    return nullptr;
}

// Finds the cards that the current slot should pull. For a choice it also refills _incorrect, so a
// caller that still needs the previous phrase's wrong options has to copy them first.
std::vector<SceneObject*> QELGameBoardHelper::GetAttractedObjects()
{
    std::vector<SceneObject*> result;
    std::shared_ptr<IQELSentence> sentence = Sentence();
    PhrasePtr ph = sentence ? sentence->GetCurrentPhrase() : nullptr;
    if (!ph)
        return result;
    if (!ph->IsChoice() && !ph->IsMultipleChoice())
    {
        if (SceneObject* card = FindCardByPhrase(ph))
            result.push_back(card);
        return result;
    }
    _incorrect.clear();
    bool found = false;
    for (const PhrasePtr& o : ph->GetChoices())
    {
        SceneObject* card = FindCardByPhrase(o);
        if (card == nullptr)
            continue;
        if (o->IsCorrectChoice())
        {
            // A correct option is pulled alone, wherever it stands in the list. For wrong A, right
            // B, wrong C the result goes from A to B and stays B, while _incorrect holds A and C.
            // With no correct option every card found is pulled and every one is also listed in
            // _incorrect.
            result.assign(1, card);
            found = true;
        }
        else
        {
            _incorrect.push_back(card);
            if (!found)
                result.push_back(card);
        }
    }
    return result;
}

// The board becomes ready only through a handler: with none installed _ready stays as it was and
// no swipe is taken.
void QELGameBoardHelper::RaiseSentenceDone()
{
    if (!_onSentenceDone)
        return;
    _onSentenceDone();
    _ready = true;
}

// Moves the game on to the current slot and raises ready when the sentence allows it. `raiseAgain`
// false keeps a sentence that is already ready from signalling a second time, as after a
// take-back.
void QELGameBoardHelper::ChangeAttraction(bool raiseAgain)
{
    SceneObject* slot = GetCurrentSlot();
    if (slot == nullptr)
    {
        // With no slot left, the cards that were not selected leave the board, and ready is raised
        // without asking CanSwitchTurn.
        for (IQELCard* card : GetSentenceCards())
        {
            if (!card->Selected())
                card->Hide();
        }
        RaiseSentenceDone();
        return;
    }
    slot->SetActive(true);
    for (SceneObject* o : GetAttractedObjects())
    {
        if (auto* card = o->GetComponent<IQELCard>())
            card->SetSlot(slot);
    }
    std::shared_ptr<IQELSentence> sentence = Sentence();
    // A sentence may be sendable before its last slot is filled. The player can then send it or go
    // on adding cards, and each further card raises ready again.
    if (sentence && sentence->CanSwitchTurn() && (raiseAgain || !_ready))
        RaiseSentenceDone();
}

void QELGameBoardHelper::OnAttached(SceneObject* goSl, SceneObject* go, const PhrasePtr& phs)
{
    // Only an attachment to the current slot of a sentence still being built counts: a card that
    // arrives while the sentence is sent, or a second arrival of a card, must not select a phrase,
    // move the attraction on or raise ready again.
    if (_sent || go == nullptr || goSl == nullptr || goSl != GetCurrentSlot())
        return;
    const bool again =
        std::any_of(_placed.begin(), _placed.end(), [go](const Placement& p) { return p.card.Get() == go; });
    if (again)
        return;
    // The card must belong to the sentence now shown: a card from before the last Show still
    // carries its handler but is no longer in the list.
    const bool ours =
        std::any_of(_sentenceCards.begin(), _sentenceCards.end(), [go](const Handle<IQELCard>& c) {
            return c.Get() != nullptr && c->GetSceneObject() == go;
        });
    if (!ours)
        return;
    // Taken before anything is hidden, so that comparing it with a second list below shows which
    // cards this attachment removed.
    const std::vector<SceneObject*> inPlay = CardsInPlay();
    // Recorded as not accepted until SelectPhrase has answered. If that refuses or throws,
    // LastPlaced gives null, and the entry still makes a second arrival of the card count as a
    // repeat.
    _placed.push_back({go, goSl, false, {}});

    std::shared_ptr<IQELSentence> sentence = Sentence();
    try
    {
        _placed.back().accepted = sentence->SelectPhrase(phs);
    }
    catch (const ContentError& e)
    {
        // The content cannot say where the answer leads: this sentence goes no further.
        _sent = true;
        if (_onContentError)
            _onContentError(e);
        return;
    }
    // The wrong options to clear are those of the phrase just answered; ChangeAttraction refills
    // _incorrect with the next phrase's.
    const std::vector<Handle<SceneObject>> answeredWrong = _incorrect;
    ChangeAttraction();
    // The slot is passed along because the current slot may already be the next one after
    // ChangeAttraction.
    AttachToSlot(goSl, go, phs);
    // A choice takes one option: the others go as wrong options go, so none can sit on the filled slot.
    if (phs->IsCorrectChoice() || phs->IsChoiceOption() ||
        (sentence->IsOpinion() && phs->IsMultipleChoiceOption()))
        HideWrong(phs, answeredWrong);
    const std::vector<SceneObject*> stillInPlay = CardsInPlay();
    // Cards that left play since the first list are kept with the placement, for TakeBackLast to
    // reveal. If B, C and D were in play and only D still is, B and C are recorded.
    for (SceneObject* o : inPlay)
        if (std::find(stillInPlay.begin(), stillInPlay.end(), o) == stillInPlay.end())
            _placed.back().hidden.emplace_back(o);
    if (GetEngine().GetService<QELSettings>().Get().speakOnAttach)
    {
        // Remembered so that SpeakSent can tell whether the sentence being sent was just read
        // aloud.
        _spokenAtAttach = sentence->GetSentenceText();
        GetEngine().GetService<QELHelper>().Speak(_spokenAtAttach);
    }
}

std::vector<SceneObject*> QELGameBoardHelper::CardsInPlay() const
{
    std::vector<SceneObject*> cards;
    for (IQELCard* card : GetSentenceCards())
        if (auto* c = dynamic_cast<QELSentenceCard*>(card); c != nullptr && c->InPlay())
            cards.push_back(c->Object());
    return cards;
}

// Only the newest placement counts: if it was not accepted the result is null, even when accepted
// ones lie below it.
IQELCard* QELGameBoardHelper::LastPlaced() const
{
    if (_sent || _placed.empty() || !_placed.back().accepted)
        return nullptr;
    SceneObject* o = _placed.back().card.Get();
    return o != nullptr ? o->GetComponent<IQELCard>() : nullptr;
}

// Undoes the newest placement in the sentence, on the rail and among the cards, then draws cards
// to the reopened slot. Returns false with the board unchanged when there is nothing to undo or
// the sentence refuses.
bool QELGameBoardHelper::TakeBackLast()
{
    std::shared_ptr<IQELSentence> sentence = Sentence();
    IQELCard* last = LastPlaced();
    auto* card = dynamic_cast<QELSentenceCard*>(last);
    // TakeBack stands last in the test because it changes the sentence: it must run only once the
    // card and the sentence are known to exist.
    if (card == nullptr || !sentence || !sentence->TakeBack())
        return false;
    // Copied, since pop_back destroys the entry while its slot and hidden cards are still needed.
    const Placement placed = _placed.back();
    _placed.pop_back();
    EndHold();

    DetachFromSlot(placed.slot.Get(), card->Object());
    card->Detach();
    for (const Handle<SceneObject>& h : placed.hidden)
        if (auto* c = h.Get() != nullptr ? h->GetComponent<QELSentenceCard>() : nullptr)
            c->Reveal();
    // The slots after the one to fill again go out, and the cards drawn to them let go.
    const std::vector<SceneObject*> slots = GetSlots();
    // The index is read after TakeBack, so it names the slot to fill again. If that is 1 of four
    // slots, 2 and 3 go out; a negative index counts as 0, which keeps the first slot shown.
    for (size_t i = static_cast<size_t>(std::max(sentence->GetCurrentIndex(), 0)) + 1; i < slots.size(); ++i)
    {
        if (slots[i] == nullptr)
            continue;
        for (IQELCard* c : GetSentenceCards())
        {
            auto* other = dynamic_cast<QELSentenceCard*>(c);
            auto* mover = other != nullptr ? other->GetComponent<MovableChargedObject>() : nullptr;
            // A card still drawn to this slot has to let go before the slot is hidden, or it would
            // go on heading for a slot that is no longer in play.
            if (mover != nullptr && mover->AttractCO() == slots[i])
                other->ClearSlot();
        }
        slots[i]->SetActive(false);
    }
    // If the shorter sentence may still be sent, the board stays ready and its hint stays up;
    // otherwise the ready state and a press under way are dropped.
    if (_ready && !sentence->CanSwitchTurn())
    {
        _ready = false;
        _swiping = false;
        OnNotReady();
    }
    ChangeAttraction(false);

    // What the host says matches the slots again; with nothing left there is nothing to say.
    _spokenAtAttach.clear();
    if (GetEngine().GetService<QELSettings>().Get().speakOnAttach)
    {
        const std::string text = sentence->GetSentenceText();
        if (!text.empty())
        {
            _spokenAtAttach = text;
            GetEngine().GetService<QELHelper>().Speak(text);
        }
    }
    return true;
}

// Called on every Update, ready or not, so a card can be taken back while the sentence is still
// being built. A press on the last placed card starts the hold, and the following frames fill the
// ring or cancel it.
void QELGameBoardHelper::WatchHold()
{
    Input& input = GetEngine().GetInput();
    const double now = GetEngine().GetClock().Time();
    if (input.PointerWentDown())
    {
        EndHold();
        IQELCard* last = GetEngine().GetService<QELSettings>().Get().undo ? LastPlaced() : nullptr;
        if (last != nullptr && input.PressedObject() == last->GetSceneObject())
        {
            SceneObject* held = last->GetSceneObject();
            _holdCard = held;
            _holdAt = input.PointerPosition();
            _holdSince = now;
            // The ring fills round the card's face as the press goes on, as round a guarded button.
            SceneObject* ring = held->GetScene().CreateObject("Undo Ring", held);
            // A square a tenth larger than the longer side, so that it encloses the face: a 200 by
            // 80 card gets a ring of 220 by 220.
            const float side = std::max(held->Size().x, held->Size().y) * 1.1f;
            ring->SetSize({side, side});
            ring->AddComponent<HoldRing>();
            _holdRing = ring;
        }
    }
    SceneObject* held = _holdCard.Get();
    if (held == nullptr)
        return;
    const Vec2 moved = input.PointerPosition() - _holdAt;
    const IQELCard* last = LastPlaced();
    // The hold ends on release, when the pointer strays beyond the tap distance, or when the card
    // is no longer the last placed, for example because another one attached meanwhile. Distances
    // are compared squared, which saves the root.
    if (!input.PointerHeld() ||
        moved.x * moved.x + moved.y * moved.y > Draggable::TapDistance * Draggable::TapDistance ||
        last == nullptr || last->GetSceneObject() != held)
    {
        EndHold();
        return;
    }
    const auto fill = static_cast<float>((now - _holdSince) / static_cast<double>(UndoHold));
    if (SceneObject* ring = _holdRing.Get())
        if (auto* drawn = ring->GetComponent<HoldRing>())
            drawn->fill = std::min(fill, 1.0f);
    // The small tolerance lets a hold of exactly UndoHold count even if rounding leaves the
    // quotient just below 1.
    if (fill >= 1.0f - 1e-5f)
    {
        EndHold(); // one take-back a press
        TakeBackLast();
    }
}

// May be called with no hold under way; Show does so to drop a ring left from the sentence before.
void QELGameBoardHelper::EndHold()
{
    _holdCard = nullptr;
    if (SceneObject* ring = _holdRing.Get())
        Destroy(ring);
    _holdRing = nullptr;
}

void QELGameBoardHelper::SpeakSent(const std::string& text)
{
    // The last card has just read the whole sentence aloud; a second reading at once can be left out.
    if (!GetEngine().GetService<QELSettings>().Get().speakSentTwice && text == _spokenAtAttach)
        return;
    GetEngine().GetService<QELHelper>().Speak(text);
}

void QELGameBoardHelper::HideWrong(const PhrasePtr& ch, const std::vector<Handle<SceneObject>>& wrong) const
{
    for (const Handle<SceneObject>& handle : wrong)
    {
        SceneObject* o = handle.Get();
        if (o == nullptr)
            continue;
        auto* sentenceCard = o->GetComponent<QELSentenceCard>();
        Card* visual =
            sentenceCard != nullptr ? sentenceCard->GetCard() : o->GetComponentInChildren<Card>(true);
        // Compares texts to spare the chosen card. When no option is marked correct, `wrong` lists
        // all of them, the chosen one included, and this test is what keeps it on the board. An
        // option with the same text stays too.
        if (visual == nullptr || ch->GetText().value_or("") == visual->GetText())
            continue;
        // The sentence card's own Hide also takes it out of play, so that an invisible card cannot be
        // dragged in or attach.
        if (sentenceCard != nullptr)
            sentenceCard->Hide();
        else
            visual->Hide();
    }
}

void QELGameBoardHelper::ClearIncorrectCards(const PhrasePtr& ch)
{
    HideWrong(ch, _incorrect);
    _incorrect.clear();
}

void QELGameBoardHelper::Update()
{
    WatchHold();
    if (!_ready)
        return;
    Input& input = GetEngine().GetInput();
    const Vec2 at = input.PointerPosition();
    const float now = static_cast<float>(GetEngine().GetClock().RealTimeSinceStartup());
    if (input.PointerWentDown())
    {
        mousePos = {at.x, at.y, 0};
        dragTime = now;
        // A press on a card the player can drag starts a drag: letting it go anywhere must not send
        // the sentence. An attached card or a hidden wrong option keeps its Draggable, switched off,
        // and a swipe may well begin on one (the placed cards sit just above the water).
        const SceneObject* pressed = input.PressedObject();
        const auto* draggable = pressed != nullptr ? pressed->GetComponent<Draggable>() : nullptr;
        _onCard = draggable != nullptr && draggable->Enable();
        _swiping = true;
    }
    if (input.PointerWentUp() && _swiping)
    {
        std::shared_ptr<IQELSentence> sentence = Sentence();
        const std::string text = sentence ? sentence->GetSentenceText() : "";
        _swiping = false;
        mouseMove = {at.x - mousePos.x, at.y - mousePos.y, 0};
        dragTime = now - dragTime;
        // A tap on the speaker sends even where a card floats over the figure.
        if (IsTapToSend(at))
            mouseMove = SwipeAway();
        else if (_onCard)
            return;
        OnSwipe(mouseMove, dragTime, text);
    }
}

Vec3 QELGameBoardHelper::SwipeAway() const
{
    // A swipe of the whole screen away from the speaker: what a tap or a key on the way out means.
    const auto w = static_cast<float>(GetEngine().GetService<Screen>().Width());
    // The sign is the one OnSwipe takes as away from the speaker: on a screen 800 wide, 800 for
    // Left and -800 for Right.
    return {_turn == Turn::Left ? w : -w, 0, 0};
}

// Sends without a pointer gesture by handing OnSwipe a full swipe of no duration, so it takes the
// same path as a real one.
void QELGameBoardHelper::Send()
{
    if (!_ready)
        return;
    std::shared_ptr<IQELSentence> sentence = Sentence();
    _swiping = false; // a press under way is not a swipe as well
    mouseMove = SwipeAway();
    dragTime = 0.0f;
    OnSwipe(mouseMove, dragTime, sentence ? sentence->GetSentenceText() : "");
}

// Needs dragTime to be a duration already, so Update converts it before asking. A tap is short,
// hardly moves, and begins on the speaking figure or the swipe hint.
bool QELGameBoardHelper::IsTapToSend(Vec2 release) const
{
    if (!GetEngine().GetService<QELSettings>().Get().tapToSend)
        return false;
    const float dx = release.x - mousePos.x;
    const float dy = release.y - mousePos.y;
    // The added 1e-4 s absorbs the rounding of a difference between two float times.
    if (dragTime > Draggable::TapTime + 1e-4f ||
        dx * dx + dy * dy > Draggable::TapDistance * Draggable::TapDistance)
        return false;
    const Vec2 press{mousePos.x, mousePos.y};
    IQELTurnIndicator* indicator = _turnIndicator.Get();
    SceneObject* figure = indicator != nullptr ? indicator->GetFigure(_turn) : nullptr;
    SceneObject* hint = SwipeHintObject();
    return Covers(figure, press) || Covers(hint, press);
}

bool QELGameBoardHelper::Covers(const SceneObject* o, Vec2 screenPoint) const
{
    if (o == nullptr || !o->ActiveInHierarchy())
        return false;
    // The figures and the hint have no colliders: their drawn rectangles are the targets.
    Affine3 toLocal;
    // An object scaled to nothing has no inverse transform and no area to hit, so it covers no
    // point.
    if (!o->LocalToWorld().Inverse(toLocal))
        return false;
    Vec3 world = GetEngine().GetService<Camera>().ScreenToWorld(screenPoint);
    // The point is moved to the object's own depth before the transform, so that a difference in z
    // cannot shift x and y when the object is turned.
    world.z = o->Position().z;
    const Vec3 local = toLocal.TransformPoint(world);
    const Vec2 half = o->Size() * 0.5f;
    // The rectangle is centred on the object's origin and its edges count as inside: a size of 100
    // by 60 takes x from -50 to 50 and y from -30 to 30.
    return std::fabs(local.x) <= half.x && std::fabs(local.y) <= half.y;
}

} // namespace QEL
