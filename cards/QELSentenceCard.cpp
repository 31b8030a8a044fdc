/*
 * Runs a sentence card from its entrance to its end: it shows a phrase, flashes hint colours on
 * itself and its target slot, and reacts when the card attaches. The MovableChargedObject on the
 * same object does the attracting and attaching and reports back through a handler; this class
 * gives it the target and the neighbouring objects. SetSlot starts a hint routine, and attaching,
 * hiding, clearing or changing the slot stops it. The slot's own colour is kept in _slotHint while
 * hints run, so it has to be painted back before HideHint clears it.
 */
#include "cards/QELSentenceCard.h"

#include "layout/Dimensions.h"
#include "layout/QELSettings.h"

#include "cards/Card.h"
#include "cards/CardColor.h"
#include "cards/IQELSlot.h"
#include "cards/MovableChargedObject.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Tween.h"
#include "platform/graphics/Image.h"
#include "platform/physics/BoxCollider2D.h"

#include <cctype>
#include <stdexcept>

namespace QEL
{

using namespace Platform;

QELSentenceCard::QELSentenceCard(const QELSentenceCardDef& def) : _connector(def.connector), card(def.card) {}

namespace
{

std::string Trim(const std::string& s)
{
    std::size_t begin = 0;
    std::size_t end = s.size();
    // The cast matters: isspace is undefined for a negative char, which bytes of non-ASCII text
    // can be.
    while (begin < end && std::isspace(static_cast<unsigned char>(s[begin])) != 0)
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(s[end - 1])) != 0)
        --end;
    return s.substr(begin, end - begin);
}

// Mirrors the order for the right side: with max 4, index 0 stays 0 on the left and becomes 3 on
// the right.
int SidePosition(Turn t, int index, int max)
{
    return t == Turn::Left ? index : max - 1 - index;
}

Vec3 At(Vec2 p)
{
    return {p.x, p.y, 0};
}

} // namespace

MovableChargedObject* QELSentenceCard::Mover() const
{
    return GetComponent<MovableChargedObject>();
}

// Compares the squared distance over all four channels with about 0.00001 squared, so tiny float
// differences still count as NoColor.
bool QELSentenceCard::IsNoColor(Rgba c)
{
    const float dr = c.r - NoColor.r, dg = c.g - NoColor.g, db = c.b - NoColor.b, da = c.a - NoColor.a;
    return dr * dr + dg * dg + db * db + da * da < 9.9999994e-11f;
}

void QELSentenceCard::Show(const PhrasePtr& ph, int index, Turn t, int /*max*/)
{
    // A hint of the sentence before may have died with its card, leaving a colour behind.
    _slotHint->color = NoColor;

    const Vec2 size = Dimensions::Of(GetEngine()).GetSentenceCardSize() * _scale;
    Object()->SetSize(size);
    card->Object()->SetSize(size);
    if (auto* collider = GetComponent<BoxCollider2D>())
    {
        // Large targets are easier to hit for an unsteady hand; the card is drawn as large as ever.
        const float grow = GetEngine().GetService<QELSettings>().Get().largeTargets ? LargeTargetScale : 1.0f;
        // The 10 extra units of width and the 5 unit offset together put all the extra on one
        // side: the left edge for a left card, the right edge for a right one.
        collider->SetOffset({t == Turn::Left ? -5.0f : 5.0f, 0.0f});
        collider->SetSize({size.x * grow + 10.0f, size.y * grow});
    }
    card->LoadImage(*ph);
    _fullName = ph->GetText().value_or("");

    // A conversation's name ends in its level, which the card shows apart.
    if (ph->GetPhraseKind() == PhraseKind::Conversation)
    {
        const std::string name = Trim(_fullName);
        // "Small Talk 3" shows the text "Small Talk" and the level "3"; a name of one word is
        // taken as the level alone.
        const std::size_t last = name.rfind(' ');
        if (last == std::string::npos)
        {
            card->ShowText("");
            card->ShowLevel(name);
        }
        else
        {
            card->ShowText(name.substr(0, last));
            card->ShowLevel(name.substr(last + 1));
        }
    }
    else
    {
        card->ShowText(_fullName);
        card->HideLevel();
    }

    _isSelected = ph->IsSelected();
    if (_isSelected)
    {
        // Selected cards take turns by index: the first arguments are 1.2 for the shake and 1.8
        // for the pop-out at index 2.
        card->Shake(static_cast<float>(index) * 0.6f, 0.6f, 1.0f);
        card->PopOutBack(static_cast<float>(index + 1) * 0.6f, 1.0f);
    }

    // Centred behind the card, wider and lower than it: a coloured bar shows at both sides.
    _connector->SetSize({size.x * 1.15f, size.y * 0.8f});
    _connector->SetLocalPosition({0, 0, 0});

    // The mover gives up its handler when it attaches, so it is set afresh each time a phrase is
    // shown.
    if (MovableChargedObject* mov = Mover())
        mov->SetOnAttached([this](SceneObject* slot, SceneObject* self) { OnAttached(slot, self); });
}

void QELSentenceCard::Fit(float scale)
{
    // Kept for later: ShowOut, MoveIn and PullDown compute with this scale too. The collider's
    // offset stays as Show set it.
    _scale = scale;
    const Vec2 size = Dimensions::Of(GetEngine()).GetSentenceCardSize() * _scale;
    Object()->SetSize(size);
    card->Fit(size);
    if (auto* collider = GetComponent<BoxCollider2D>())
    {
        const float grow = GetEngine().GetService<QELSettings>().Get().largeTargets ? LargeTargetScale : 1.0f;
        collider->SetSize({size.x * grow + 10.0f, size.y * grow});
    }
    _connector->SetSize({size.x * 1.15f, size.y * 0.8f});
}

void QELSentenceCard::SetCardsAndSlots(std::vector<SceneObject*> cards)
{
    // The list may include this card's own object, since the force law skips it.
    if (MovableChargedObject* mov = Mover())
        mov->SetCOs(std::move(cards));
}

void QELSentenceCard::SetSlot(SceneObject* slot)
{
    // One hint per card: the one for the slot before stops here.
    if (IsHinting())
        HideHint();
    // Saved once, before the first slot colour or hint paints over the connector; ClearSlot puts
    // it back.
    if (!_restingColor)
        if (auto* image = _connector->GetComponent<Image>())
            _restingColor = image->GetColor();
    // The target must be set before the routine starts, because ShowHint reads it from the mover.
    // With a null slot the routine ends at once.
    if (MovableChargedObject* mov = Mover())
        mov->SetAttractCO(slot);
    if (slot != nullptr)
    {
        if (auto* s = slot->GetComponent<IQELSlot>())
            SetColor(s->GetColor());
    }
    _cr = StartRoutine(ShowHint());
}

void QELSentenceCard::SetData(const std::map<std::string, std::any>& /*data*/)
{
    throw std::logic_error("QELSentenceCard::SetData is not implemented");
}

void QELSentenceCard::Hide()
{
    card->Hide();
    MovableChargedObject* mov = Mover();
    // Must come before Disarm, which clears the target that the hint's colour has to be returned
    // to.
    EndHintOn(mov != nullptr ? mov->AttractCO() : nullptr);
    if (mov != nullptr)
        mov->Disarm();
}

void QELSentenceCard::EndHintOn(SceneObject* slot)
{
    // A hint stopped in mid-flash would leave its colour on the slot, so the remembered one is
    // painted back, unless a card already fills the slot. NoColor means the hint is still in its
    // opening delay and has painted nothing.
    if (IsHinting() && !IsNoColor(_slotHint->color) && slot != nullptr && !SlotFilled(slot))
    {
        if (auto* image = slot->GetComponent<Image>())
            image->SetColor(_slotHint->color);
    }
    if (IsHinting())
        HideHint();
}

void QELSentenceCard::Reveal()
{
    card->Show();
    if (MovableChargedObject* mov = Mover())
        mov->Rearm();
}

bool QELSentenceCard::InPlay() const
{
    const MovableChargedObject* mov = Mover();
    return card->Object()->ActiveSelf() && (mov == nullptr || mov->IsArmed());
}

void QELSentenceCard::Detach()
{
    MovableChargedObject* mov = Mover();
    if (mov == nullptr || !mov->IsAttached())
        return;
    _isSelected = false;
    // ShowConnected set the charge to 0, so the saved one returns before Release turns the forces
    // on again. The handler was used up by the attachment and is set again for the next one.
    mov->SetCharge(_charge);
    mov->Release();
    mov->SetOnAttached([this](SceneObject* slot, SceneObject* self) { OnAttached(slot, self); });
    card->ShowText();
}

void QELSentenceCard::ClearSlot()
{
    MovableChargedObject* mov = Mover();
    // The hint needs the old target to restore its colour, so the target is cleared only
    // afterwards.
    EndHintOn(mov != nullptr ? mov->AttractCO() : nullptr);
    if (mov != nullptr)
        mov->SetAttractCO(nullptr);
    if (_restingColor)
        SetColor(*_restingColor);
}

void QELSentenceCard::HideText()
{
    card->HideText();
}

void QELSentenceCard::ShowText()
{
    card->ShowText();
}

Vec2 QELSentenceCard::GetSnapPoint() const
{
    const Vec3 p = Object()->Position();
    return {p.x, p.y};
}

void QELSentenceCard::SetColor(Rgba c)
{
    if (auto* image = _connector->GetComponent<Image>())
        image->SetColor(c);
}

void QELSentenceCard::HideHint()
{
    _slotHint->color = NoColor;
    if (_cr)
    {
        StopRoutine(_cr);
        _cr = {};
    }
}

bool QELSentenceCard::IsHinting() const
{
    // The handle stays set when the routine ends early on its own, so its running state is checked
    // as well.
    return _cr && IsRoutineRunning(_cr);
}

void QELSentenceCard::OnAttached(SceneObject* obj1, SceneObject* obj2)
{
    // Called by the mover during attachment, before the final glide. The card's own state is
    // settled and its hint stopped before the outside callback runs.
    _isSelected = true;
    ShowConnected();
    HideHint();
    if (_onAttach)
        _onAttach(obj1, obj2);
}

void QELSentenceCard::ShowConnected()
{
    if (MovableChargedObject* mov = Mover())
    {
        // Forces are products of two charges, so at 0 this card no longer pushes the others.
        // Detach needs the saved value.
        _charge = mov->GetCharge();
        mov->SetCharge(0.0f);
    }
    SetColor(CardColor::GetColor(5));
}

bool QELSentenceCard::SlotFilled(const SceneObject* slot) const
{
    MovableChargedObject* own = Mover();
    if (own == nullptr)
        return false;
    // Looks for an attached card among this card's neighbours, so a card outside that list is not
    // noticed.
    for (const SceneObject* o : own->COs())
    {
        const auto* mov = o != nullptr ? o->GetComponent<MovableChargedObject>() : nullptr;
        if (mov != nullptr && mov->IsAttached() && mov->AttractCO() == slot)
            return true;
    }
    return false;
}

Routine QELSentenceCard::ShowHint()
{
    MovableChargedObject* mov = Mover();
    if (mov == nullptr || mov->AttractCO() == nullptr)
        co_return;
    SceneObject* slot = mov->AttractCO();
    int count = 0;
    // The routine can be stopped during this wait, in which case nothing has been painted or
    // remembered yet.
    co_await Wait(HintDelay);

    Image* imgSlot = slot->GetComponent<Image>();
    if (imgSlot == nullptr)
        co_return;
    // The first card to get here remembers the slot's colour for every card hinting it; each
    // keeps its own copy, so that one card's end does not make the others paint black.
    if (IsNoColor(_slotHint->color))
        _slotHint->color = imgSlot->GetColor();
    const Rgba remembered = _slotHint->color;
    int index = 0;
    while (count < HintCycles)
    {
        // Once a card fills the slot, its colour is the slot rail's: nothing is painted over it.
        if (SlotFilled(slot))
        {
            HideHint();
            co_return;
        }
        // One cycle is six flashes, palette colours 0 to 5, then the slot's own colour during the
        // pause. Only the pause counts a cycle.
        if (index < 6)
        {
            SetColor(CardColor::GetColor(index));
            imgSlot->SetColor(CardColor::GetColor(index));
            ++index;
            co_await Wait(FlashTime);
        }
        else
        {
            imgSlot->SetColor(remembered);
            SetColor(remembered);
            index = 0;
            co_await Wait(HintPause);
            ++count;
        }
    }
    // The last cycle ended by restoring the slot's colour, so only the shared memory and the
    // handle are left to clear.
    HideHint();
}

void QELSentenceCard::ShowOut(const PhrasePtr& ph, int index, Turn t, int max)
{
    Dimensions& dims = Dimensions::Of(GetEngine());
    // Uses the same side position as MoveIn, so the card waits outside at the place that matches
    // its target.
    Object()->SetPosition(At(dims.GetSentenceCardLocationOut(t, SidePosition(t, index, max), _scale)));
    const Vec2 size = dims.GetSentenceCardSize() * _scale;
    Object()->SetSize(size);
    card->Object()->SetSize(size);
    card->LoadImage(*ph);
    card->ShowText(ph->GetText().value_or(""));
    _isSelected = ph->IsSelected();
}

void QELSentenceCard::MoveIn(Turn t, int index, int max, float moveDelay, float moveTime)
{
    const Vec2 target =
        Dimensions::Of(GetEngine()).GetSentenceCardLocation(t, SidePosition(t, index, max), _scale);
    card->Wiggle(0.0f);
    Tween::MoveXY(Object(), target, moveTime).Ease(Ease::InOutSine).Delay(moveDelay);
}

void QELSentenceCard::SwitchTurn(Turn t, float moveDelay, float moveTime)
{
    // The exit location depends on the side alone, so all cards of one side leave towards the same
    // point.
    Tween::MoveXY(Object(), Dimensions::Of(GetEngine()).GetSentenceCardExitLocation(t), moveTime)
        .Ease(Ease::InOutSine)
        .Delay(moveDelay);
}

void QELSentenceCard::PullDown(Turn turn, int index, int max, float time, float moveDelay)
{
    // Only selected cards drop; the others fade where they are.
    if (!_isSelected)
    {
        card->Fade();
        return;
    }
    Dimensions& dims = Dimensions::Of(GetEngine());
    // The object's size already includes _scale, so it is divided out: a main card 300 wide and a
    // sentence card 200 wide at _scale 0.5 give 300 / 100 = 3.
    const float s = dims.GetMainCardSize().x / (_scale * dims.GetSentenceCardSize().x);
    // Cards drop one after another: with a time of 0.5, index 2 starts after 1 s. moveDelay
    // affects the wiggle alone.
    const float delay = static_cast<float>(index) * time;
    Tween::Scale(Object(), {s, s, s}, time).Ease(Ease::InElastic).Delay(delay);
    Tween::MoveXY(Object(), dims.GetSentenceCardDropLocation(turn, SidePosition(turn, index, max)), time)
        .Ease(Ease::InElastic)
        .Delay(delay);
    card->Wiggle(moveDelay);
}

} // namespace QEL
