/*
 * Runs one sentence on the board, from laying out the rail to sending it off the screen. Init
 * spawns the turn figures, the rail and the swipe hint and installs OnReady as the sentence-done
 * handler; OnReady then invites the swipe, and OnSwipe sends the sentence. The flags `_ready` and
 * `_sent` tell these stages apart: the first lets a swipe count, the second keeps a resize from
 * laying out a row that is driving away. Spawned parts may be absent, so they are tested before
 * each use.
 */
#include "board/QELFloatingBlocks.h"

#include "layout/Dimensions.h"

#include "board/BasicSlots.h"
#include "board/BasicTurnIndicator.h"
#include "board/IQELTurnIndicator.h"
#include "board/QELSpawner.h"
#include "board/QELSwipeHint.h"
#include "cards/MovableChargedObject.h"
#include "cards/QELApplause.h"
#include "cards/QELSentenceCard.h"
#include "media/QELAudioManager.h"
#include "media/QELEffectsManger.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Tween.h"
#include "platform/graphics/TextLayout.h"

#include <algorithm>

namespace QEL
{

using namespace Platform;

namespace
{

// A sentence reads right to left when its text does: the first strong character of its phrases' texts,
// a choice's first option standing for it.
bool RightToLeft(const IQELSentence& sentence)
{
    // Gathers the texts in phrase order, since the direction is judged on the whole. Null phrases
    // and phrases without any text add nothing, so a sentence that opens with one is judged by
    // what follows.
    std::string text;
    for (const PhrasePtr& phrase : sentence.GetSentencePhrases())
    {
        if (phrase == nullptr)
            continue;
        std::optional<std::string> own = phrase->GetText();
        if (!own && phrase->IsChoice())
            for (const PhrasePtr& option : phrase->GetChoices())
                if (option != nullptr && option->GetText())
                {
                    own = option->GetText();
                    break;
                }
        if (own)
            text += *own + " ";
    }
    return TextLayout::RightToLeft(text);
}

} // namespace

bool QELFloatingBlocks::ReadsRightToLeft(const IQELSentence& sentence)
{
    return RightToLeft(sentence);
}

QELFloatingBlocks::QELFloatingBlocks(const QELFloatingBlocksDef& def) : _applause(def.applause) {}

// Must run before Show for each sentence, as it clears the stage flags and replaces the figures,
// rail and hint. Without a sentence the slot count is 0; without a spawner all three parts stay
// null and the board goes on without them.
void QELFloatingBlocks::Init(std::shared_ptr<IQELConversation> conv, Turn turn)
{
    _conv = std::move(conv);
    _ready = false;
    _swiping = false;
    _sent = false;
    std::shared_ptr<IQELSentence> sentence = Sentence();
    const int n = sentence ? static_cast<int>(sentence->GetSentencePhrases().size()) : 0;

    auto* spawner = GetComponent<QELSpawner>();
    _turnIndicator = spawner != nullptr ? spawner->SpawnTurnIndicator(Object()) : nullptr;
    if (auto* figures = dynamic_cast<BasicTurnIndicator*>(_turnIndicator.Get()))
        figures->StandOver(n);
    BasicSlots* rail = spawner != nullptr ? spawner->SpawnSlots(Object()) : nullptr;
    _slots = rail != nullptr ? rail->Object() : nullptr;
    if (rail != nullptr)
    {
        // Has to precede the rail's Init, which places the slots and so needs the direction by
        // then.
        rail->SetRightToLeft(sentence != nullptr && RightToLeft(*sentence));
        rail->Init(n, turn);
    }
    _swipeHint = spawner != nullptr ? spawner->SpawnSwipeHint(Object()) : nullptr;
    // The side is captured by value, so the handler keeps the turn this sentence was prepared for.
    SetOnSentenceDone([this, turn] { OnReady(turn); });
}

void QELFloatingBlocks::Show(Turn turn)
{
    QELGameBoardHelper::Show(turn);
    BringFiguresToFront();
}

// Later siblings are drawn over earlier ones, so the hint, raised last, ends up above the figures.
// Needed again after anything else is made the last sibling, as AttachToSlot does with a card.
void QELFloatingBlocks::BringFiguresToFront()
{
    if (auto* indicator = dynamic_cast<Component*>(GetTurnIndicator()))
        indicator->Object()->SetAsLastSibling();
    if (QELSwipeHint* hint = _swipeHint.Get())
        hint->Object()->SetAsLastSibling();
}

void QELFloatingBlocks::OnReady(Turn turn)
{
    const float h = Dimensions::Of(GetEngine()).GetSentenceCardSize().y;
    // Bubbles start at the edge the swipe leaves from: x = 0 for Left, the full screen width for
    // Right. The height is an eighth of a card, so a card 200 pixels high puts them at y = 25.
    const float x = turn == Turn::Left ? 0.0f : static_cast<float>(GetEngine().GetService<Screen>().Width());
    const Vec3 point = GetEngine().GetService<Camera>().ScreenToWorld(Vec2{x, h * 0.125f});
    if (QELEffectsManger* effects = GetEngine().FindService<QELEffectsManger>())
        effects->PlayBubbles({point.x, point.y}, turn);
    if (IQELSlots* rail = Rail())
        rail->Ready(turn);
    if (QELSwipeHint* hint = _swipeHint.Get())
        hint->Show(turn);
}

SceneObject* QELFloatingBlocks::SwipeHintObject() const
{
    QELSwipeHint* hint = _swipeHint.Get();
    return hint != nullptr ? hint->Object() : nullptr;
}

// Finds the rail afresh from the held object at each call. The result is null when there is no
// object or it carries no rail, which callers have to test.
IQELSlots* QELFloatingBlocks::Rail() const
{
    SceneObject* slots = _slots.Get();
    return slots != nullptr ? slots->GetComponent<IQELSlots>() : nullptr;
}

void QELFloatingBlocks::ShowSlot(const PhrasePtr&, Turn, int, int)
{
    // The rail lays its slots out in Init.
}

std::vector<SceneObject*> QELFloatingBlocks::GetSlots() const
{
    IQELSlots* rail = Rail();
    return rail != nullptr ? rail->GetSlots() : std::vector<SceneObject*>{};
}

SceneObject* QELFloatingBlocks::GetSlotAtIndex(int i) const
{
    IQELSlots* rail = Rail();
    return rail != nullptr ? rail->GetSlot(i) : nullptr;
}

// `phs` must not be null; the audio, the rail and the applause may each be missing. Applause is
// shown only for a correct option of a single or multiple choice, so an ordinary phrase attaches
// without it.
void QELFloatingBlocks::AttachToSlot(SceneObject* slot, SceneObject* go, const PhrasePtr& phs)
{
    if (QELAudioManager* audio = GetEngine().FindService<QELAudioManager>())
        audio->WoodTap();
    if (IQELSlots* rail = Rail())
        rail->Attach(slot, go);
    // The card just placed is drawn over the floating ones, which still take a press on it where they
    // drift behind it (they grab; a placed card gives way).
    if (go != nullptr)
        go->SetAsLastSibling();
    BringFiguresToFront();
    QELApplause* applause = _applause.Get();
    if ((phs->IsChoiceOption() || phs->IsMultipleChoiceOption()) && phs->IsCorrectChoice() &&
        applause != nullptr)
        applause->Show();
}

// The rail lets go first, because a card still joined to its slot would be held back while the
// tween lifts it.
void QELFloatingBlocks::DetachFromSlot(SceneObject* slot, SceneObject* go)
{
    if (QELAudioManager* audio = GetEngine().FindService<QELAudioManager>())
        audio->Tap();
    if (IQELSlots* rail = Rail())
        rail->Detach(slot, go);
    if (go == nullptr)
        return;
    // Well out of its slot's reach, so that the card is plainly back in play and attaches only when
    // brought there again.
    const Camera& camera = GetEngine().GetService<Camera>();
    const Vec3 p = go->Position();
    const Vec2 screen = camera.WorldToScreen(Vec2{p.x, p.y});
    // The lift is measured on the screen, as LiftHeight times the card's height, and then turned
    // into a world point. Only its y is used; x stays where the card was let go.
    const Vec3 up = camera.ScreenToWorld(screen + Vec2{0, LiftHeight * go->Size().y});
    Tween::MoveXY(go, {p.x, up.y}, LiftTime).Ease(Ease::OutSine);
}

void QELFloatingBlocks::OnScreenResized()
{
    auto* rail = dynamic_cast<BasicSlots*>(Rail());
    // A sentence sent drives off as it was; the water under it follows the screen.
    if (_sent)
    {
        if (rail != nullptr)
            rail->Relayout();
        return;
    }
    Dimensions& dims = Dimensions::Of(GetEngine());
    std::shared_ptr<IQELSentence> sentence = Sentence();
    const int n = sentence ? static_cast<int>(sentence->GetSentencePhrases().size()) : 0;
    // A long sentence's share of the card size follows the screen's width.
    const float scale = dims.GetSentenceScale(n);
    // The order of the next three steps matters: cards take their new size, the rail places its
    // slots again, and only then are attached cards refastened, since Refasten expects a card
    // already sized and a slot already in place.
    const std::vector<IQELCard*> cards = GetSentenceCards();
    for (IQELCard* c : cards)
        if (auto* card = dynamic_cast<QELSentenceCard*>(c))
            card->Fit(scale);
    if (rail != nullptr)
        rail->Relayout();
    for (IQELCard* c : cards)
    {
        SceneObject* o = c->GetSceneObject();
        // A card without a mover counts as loose and is brought inside like the floating ones.
        const auto* mover = o != nullptr ? o->GetComponent<MovableChargedObject>() : nullptr;
        if (mover != nullptr && mover->IsAttached())
        {
            if (rail != nullptr)
                rail->Refasten(mover->AttractCO(), o);
        }
        else if (o != nullptr)
            BringInside(o);
    }
}

// Moves a loose card by the shortest way so that its whole rectangle lies between the side walls,
// under the top wall and above the screen's lower edge. Works in pixels and converts back at the
// end, keeping the card's z.
void QELFloatingBlocks::BringInside(SceneObject* card) const
{
    const Dimensions& dims = Dimensions::Of(GetEngine());
    const Camera& camera = GetEngine().GetService<Camera>();
    const Screen& screen = GetEngine().GetService<Screen>();
    const auto w = static_cast<float>(screen.Width());
    const auto h = static_cast<float>(screen.Height());
    // The walls are 10 pixels thick, centred on their lines.
    constexpr float HalfWall = 5.0f;
    const Vec2 half = card->Size() * 0.5f;
    const float inset = dims.GetSideWallInset() + HalfWall;
    const float top = h - dims.GetHistoryBandSize().y - HalfWall;
    // std::clamp requires low <= high, which fails for a card larger than the room. Such a card is
    // centred instead: on a screen 400 wide with an inset of 20, a card 400 wide has limits 220
    // and 180 and lands at 200.
    const auto clamp = [](float v, float low, float high) {
        return low <= high ? std::clamp(v, low, high) : 0.5f * (low + high);
    };
    const Vec3 p = card->Position();
    const Vec2 at = camera.WorldToScreen(Vec2{p.x, p.y});
    // The limits apply to the card's centre, hence the half sizes. With a screen 1000 high, a
    // history band of 100 and a card 100 high, the top is 895 and y stays within 50 to 845.
    const Vec2 inside{clamp(at.x, inset + half.x, w - inset - half.x), clamp(at.y, half.y, top - half.y)};
    if (inside.x == at.x && inside.y == at.y)
        return;
    const Vec3 world = camera.ScreenToWorld(inside);
    card->SetPosition({world.x, world.y, p.z});
}

// Takes back the hint and the bubbles that OnReady started; the push given to the rail has no
// counterpart here.
void QELFloatingBlocks::OnNotReady()
{
    if (QELSwipeHint* hint = _swipeHint.Get())
        hint->Hide();
    if (QELEffectsManger* effects = GetEngine().FindService<QELEffectsManger>())
        effects->StopBubbles();
}

IQELCard* QELFloatingBlocks::CreateCard()
{
    auto* spawner = GetComponent<QELSpawner>();
    return spawner != nullptr ? spawner->SpawnSentenceCard(Object()) : nullptr;
}

// Sends the sentence if it is ready and the swipe goes away from the speaking side: rightwards for
// Left, leftwards for Right. A swipe with no sideways part or the wrong way still makes the water
// sound, but leaves `_ready` set, so the player can try again.
void QELFloatingBlocks::OnSwipe(Vec3 dist, float, const std::string& stext)
{
    if (!_ready)
        return;
    if (QELAudioManager* audio = GetEngine().FindService<QELAudioManager>())
        audio->WaterPush();
    const Turn t = _turn;
    const bool away = t == Turn::Left ? dist.x > 0.0f : dist.x < 0.0f;
    if (!away)
        return;
    // Cleared before any handler runs, so a further swipe during the drive cannot send the same
    // sentence twice.
    _ready = false;
    _sent = true;
    if (_onTurnBegin)
        _onTurnBegin(t);
    if (IQELTurnIndicator* indicator = _turnIndicator.Get())
        indicator->SwitchTurn(t);
    if (IQELSlots* rail = Rail())
    {
        // Runs when the rail reports the end of its motion, not during this call. `t` is a copy,
        // so the end is reported for the side that began, while `_onTurnEnd` is read at that later
        // moment.
        rail->SwitchTurn(t, [this, t] {
            if (_onTurnEnd)
            {
                _onTurnEnd(t);
                if (QELEffectsManger* effects = GetEngine().FindService<QELEffectsManger>())
                    effects->StopBubbles();
            }
            return false;
        });
    }
    if (QELSwipeHint* hint = _swipeHint.Get())
        hint->Hide();
    SpeakSent(stext);
}

} // namespace QEL
