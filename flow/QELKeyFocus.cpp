/*
 * Each frame the code lists what may be taken now, checks the remembered focus against that list,
 * applies the pressed keys and the scan timer to it, and lays four bars round the focused object.
 * The focus is kept as a handle to an object and not as an index, so it survives a list that
 * grows, shrinks or changes order between frames. Keys and scanning both go through the same step
 * that moves the focus. Taking a target only triggers the action on the card, board, button or
 * reward, and the next frame's list shows the result.
 */
#include "flow/QELKeyFocus.h"

#include "layout/QELSettings.h"

#include "board/IQELTurnIndicator.h"
#include "board/QELGameBoardHelper.h"
#include "cards/Card.h"
#include "cards/MovableChargedObject.h"
#include "cards/QELIconButton.h"
#include "cards/QELSentenceCard.h"
#include "flow/QELPlayArea.h"
#include "flow/QELScratch.h"
#include "platform/core/Camera.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Button.h"
#include "platform/host/HostBridge.h"

#include <algorithm>

namespace QEL
{

using namespace Platform;

QELKeyFocus::QELKeyFocus(const QELKeyFocusDef& def)
    : _edges(def.edges), _playArea(def.playArea), _board(def.board), _scratch(def.scratch),
      _thickness(def.thickness), _margin(def.margin)
{
}

std::vector<QELKeyFocus::Target> QELKeyFocus::Targets() const
{
    using Kind = Target::Kind;
    // The list is built anew on each call and holds plain pointers, so it is meant for use at once
    // and not for keeping. The order of the pushes is the focus order.
    std::vector<Target> targets;
    QELScratch* scratch = _scratch.Get();
    if (scratch != nullptr && scratch->Object()->ActiveInHierarchy())
    {
        if (!scratch->IsScratched() && scratch->_frontImage != nullptr)
            targets.push_back({Kind::Uncover, scratch->_frontImage, nullptr, nullptr});
        SceneObject* done = scratch->_doneButton;
        if (done != nullptr && done->ActiveInHierarchy())
            targets.push_back({Kind::Button, done, nullptr, done->GetComponent<Button>()});
        // Returning here keeps the board and the icon buttons behind the reward out of the list,
        // even when the reward itself offers nothing.
        return targets;
    }
    QELGameBoardHelper* board = _board.Get();
    if (board != nullptr && board->Object()->ActiveInHierarchy())
    {
        for (IQELCard* c : board->GetSentenceCards())
        {
            // The board hands out its cards by interface; one of another class, a selected one or
            // one whose drawn card is hidden is passed over.
            auto* card = dynamic_cast<QELSentenceCard*>(c);
            if (card == nullptr || card->Selected() || card->GetCard() == nullptr ||
                !card->GetCard()->Object()->ActiveInHierarchy())
                continue;
            auto* mover = card->Object()->GetComponent<MovableChargedObject>();
            // Without an attracting slot there is nowhere to place the card, and one attached or
            // still gliding has been taken already.
            if (mover == nullptr || mover->AttractCO() == nullptr || mover->IsAttached() ||
                mover->IsGliding())
                continue;
            targets.push_back({Kind::Card, card->GetCard()->Object(), mover, nullptr});
        }
        IQELTurnIndicator* indicator = board->GetTurnIndicator();
        SceneObject* figure = indicator != nullptr ? indicator->GetFigure(board->ShownTurn()) : nullptr;
        if (board->IsReady() && figure != nullptr)
            targets.push_back({Kind::Send, figure, nullptr, nullptr});
    }
    if (QELPlayArea* area = _playArea.Get())
    {
        for (QELIconButton* b : {area->BackButton(), area->SettingsButton(), area->RefreshButton()})
        {
            // A button handle is empty once its button is gone, and the icon's active state tells
            // whether the current screen shows it.
            if (b == nullptr || b->_icon == nullptr || !b->_icon->ActiveInHierarchy() ||
                b->GetButton() == nullptr)
                continue;
            targets.push_back({Kind::Button, b->_icon, nullptr, b->GetButton()});
        }
    }
    return targets;
}

void QELKeyFocus::Awake()
{
    HostBridge::SetKeyInput(&GetEngine().GetInput());
}

void QELKeyFocus::OnDestroy()
{
    // Another game may have registered its own input since; clearing without this check would cut
    // that one off from the keys.
    if (HostBridge::KeyInput() == &GetEngine().GetInput())
        HostBridge::SetKeyInput(nullptr);
}

bool QELKeyFocus::Scanning() const
{
    return alwaysScan || GetEngine().GetService<QELSettings>().Get().scan;
}

bool QELKeyFocus::RingShown() const
{
    // One bar can answer for all four, because Update gives them the same active state.
    return _edges[0] != nullptr && _edges[0]->ActiveSelf();
}

void QELKeyFocus::Update()
{
    const std::vector<Target> targets = Targets();
    auto at = [&targets](const SceneObject* o) {
        // An empty focus matches no target, so the search then ends at end().
        return std::find_if(targets.begin(), targets.end(), [o](const Target& t) { return t.object == o; });
    };
    // Until the first move, and again after a take, the focus stays on the first target while the
    // targets change (a placed card gliding off, the next slot's cards coming, a new screen), so that
    // a scan starts at the beginning of what is there to take. A focused target that went otherwise
    // hands the focus to the first one too. The new focus gets a whole scan interval.
    SceneObject* first = targets.empty() ? nullptr : targets.front().object;
    // The last comparison keeps the timer running when the focus is on the first target already;
    // without it a scan would be reset each frame and would not get past that target. With no
    // targets, first is null and the focus is emptied.
    if ((_followFirst || at(_focused.Get()) == targets.end()) && _focused.Get() != first)
    {
        _focused = first;
        _scanTime = 0.0f;
    }

    const bool scanning = Scanning();
    for (Key key : GetEngine().GetInput().KeysDown())
    {
        // Nothing here resets this, so from the first key press on the ring stays visible whenever
        // something has the focus.
        _keyed = true;
        switch (key)
        {
        case Key::Tab:
        case Key::Right:
        case Key::Down:
            Move(targets, 1);
            break;
        case Key::BackTab:
        case Key::Left:
        case Key::Up:
            Move(targets, -1);
            break;
        case Key::Enter:
            // With a ready sentence Enter sends it even while the focus is on a card, where Space
            // would place that card. A focused button keeps Enter for itself, and then the case
            // falls through to Space.
            if (QELGameBoardHelper* board = _board.Get();
                board != nullptr && board->IsReady() &&
                (at(_focused.Get()) == targets.end() || at(_focused.Get())->kind != Target::Kind::Button))
            {
                board->Send();
                // This path does not go through Take, so it restarts the scan itself.
                _followFirst = true;
                _scanTime = 0.0f;
                break;
            }
            [[fallthrough]];
        case Key::Space:
            // The target is looked up again for each key, since an earlier key in the same frame
            // may have moved the focus.
            if (auto it = at(_focused.Get()); it != targets.end())
                Take(*it);
            break;
        }
    }

    if (scanning && !targets.empty())
    {
        _scanTime += GetEngine().GetClock().FrameTime();
        const float interval = GetEngine().GetService<QELSettings>().Get().scanInterval;
        // Move sets the timer back to zero, so the excess is dropped: with an interval of 2
        // seconds, a frame that reaches 2.03 moves the focus one step and counts from 0 again.
        if (_scanTime >= interval)
            Move(targets, 1);
    }

    const bool show = (_keyed || scanning) && _focused.Get() != nullptr;
    for (SceneObject* edge : _edges)
        if (edge != nullptr)
            edge->SetActive(show);
    // The ring is placed anew each frame, so it follows a target that moves or changes size.
    if (show)
        PlaceRing(_focused.Get());
}

void QELKeyFocus::Move(const std::vector<Target>& targets, int step)
{
    // Both are set before the empty check, so a move key also ends the following of the first
    // target when there is nothing to move to.
    _scanTime = 0.0f;
    _followFirst = false;
    if (targets.empty())
        return;
    const auto n = static_cast<int>(targets.size());
    int i = 0;
    while (i < n && targets[static_cast<size_t>(i)].object != _focused.Get())
        ++i;
    // A focus that is not in the list goes to the first target whatever the direction. Otherwise
    // the index wraps both ways; adding n is needed because % keeps the sign in C++: with 3
    // targets, going back from 0 gives -1, then 2.
    i = i == n ? 0 : ((i + step) % n + n) % n;
    _focused = targets[static_cast<size_t>(i)].object;
}

void QELKeyFocus::Take(const Target& target)
{
    // After a take the scan starts again from the first target that is left.
    _scanTime = 0.0f;
    _followFirst = true;
    switch (target.kind)
    {
    case Target::Kind::Card:
        target.card->Place();
        break;
    case Target::Kind::Send:
        if (QELGameBoardHelper* board = _board.Get())
            board->Send();
        break;
    case Target::Kind::Button:
        if (target.button != nullptr)
            target.button->Click();
        break;
    case Target::Kind::Uncover:
        if (QELScratch* scratch = _scratch.Get())
            scratch->Uncover();
        break;
    }
}

void QELKeyFocus::PlaceRing(const SceneObject* around)
{
    // The target's drawn rectangle on the screen with those of its shown children (a card's caption
    // and connector), from their four corners each (they may be scaled).
    const Camera& camera = GetEngine().GetService<Camera>();
    // The box starts inside out, so the first corner replaces both limits. If nothing with a size
    // is covered it stays that way, which the test after the loop detects.
    Vec2 lo{1e9f, 1e9f};
    Vec2 hi{-1e9f, -1e9f};
    auto cover = [&](const SceneObject* o) {
        const Vec2 half = o->Size() * 0.5f;
        // An object without a size draws no rectangle, and its position alone would stretch the
        // box.
        if (half.x <= 0.0f || half.y <= 0.0f)
            return;
        for (const Vec2 c :
             {Vec2{-half.x, -half.y}, Vec2{half.x, -half.y}, Vec2{-half.x, half.y}, Vec2{half.x, half.y}})
        {
            const Vec3 w = o->TransformPoint({c.x, c.y, 0});
            const Vec2 s = camera.WorldToScreen(Vec2{w.x, w.y});
            lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
            hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
        }
    };
    cover(around);
    // Direct children are covered, but not their own children.
    for (const SceneObject* child : around->Children())
        if (child->ActiveSelf())
            cover(child);
    if (lo.x > hi.x)
        return;
    const Vec3 centre = camera.ScreenToWorld((lo + hi) * 0.5f);
    // The ring keeps its own z, so following a target does not change its depth.
    Object()->SetPosition({centre.x, centre.y, Object()->Position().z});
    const float w = hi.x - lo.x + 2.0f * _margin;
    const float h = hi.y - lo.y + 2.0f * _margin;
    const float t = _thickness;
    // The top and bottom bars are longer by a thickness at both ends and fill the corners, so the
    // side bars need just the inner height. For a target of 100 by 60 with margin 6 and thickness
    // 8, w is 112 and h is 72: the top bar is 128 long and centred at 40, so its inner edge lies
    // at 36, half of h.
    const struct
    {
        Vec2 size;
        Vec2 at;
    } bars[4] = {
        {{w + 2.0f * t, t}, {0, 0.5f * (h + t)}},
        {{w + 2.0f * t, t}, {0, -0.5f * (h + t)}},
        {{t, h}, {-0.5f * (w + t), 0}},
        {{t, h}, {0.5f * (w + t), 0}},
    };
    // The order of bars must match that of _edges: top, bottom, left, right.
    for (size_t i = 0; i < _edges.size(); ++i)
    {
        if (_edges[i] == nullptr)
            continue;
        _edges[i]->SetSize(bars[i].size);
        _edges[i]->SetLocalPosition({bars[i].at.x, bars[i].at.y, 0});
    }
}

} // namespace QEL
