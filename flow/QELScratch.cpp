/*
 * Runs a card that the player rubs clear with the pointer. OnEnable places the parts once; Show
 * then starts a round by clearing the count and renewing the cover, and Update draws the pointer's
 * path into the cover while it is held down. When a release finds enough stamped frames, Uncover
 * swaps the cover for the done button, whose click calls OnScratchDone. _scratched closes the
 * round: Update returns at once until Show clears it.
 */
#include "flow/QELScratch.h"

#include "layout/Dimensions.h"

#include "platform/base/Log.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/graphics/Button.h"
#include "platform/graphics/ScratchCover.h"
#include "platform/graphics/Text.h"

namespace QEL
{

QELScratch::QELScratch(const QELScratchDef& parts)
    : _frontImage(parts.frontImage), _doneButton(parts.doneButton), _innerCard(parts.innerCard),
      _initScratch(parts.initScratch), _topText(parts.topText), _botttomText(parts.bottomText),
      _messageText(parts.messageText), _stampRadius(parts.stampRadius)
{
}

void QELScratch::OnEnable()
{
    // A later enable keeps the first layout, even if the screen size has changed since.
    if (!_laidOut)
        Layout();
    _laidOut = true;
}

void QELScratch::Layout()
{
    Platform::Log::Debug("scratch card loaded!!!");
    Dimensions& d = Dimensions::Of(GetEngine());
    const auto& screen = GetEngine().GetService<Platform::Screen>();
    const float w = static_cast<float>(screen.Width());
    Object()->SetSize({w, static_cast<float>(screen.Height())});

    const Platform::Vec2 at = d.GetScratchCardLocation();
    // The cover is as large as the card in pixels, so that the rubbed discs land where the finger is.
    if (_innerCard != nullptr)
    {
        _innerCard->SetPosition({at.x, at.y, 0});
        _innerCard->SetSize(d.GetScratchCardSize());
    }
    if (_frontImage != nullptr)
    {
        _frontImage->SetPosition({at.x, at.y, 0});
        _frontImage->SetSize(d.GetScratchCardSize());
    }
    if (_initScratch != nullptr)
    {
        const Platform::Vec2 p = d.GetInitialScratchPosition();
        _initScratch->SetPosition({p.x, p.y, 0});
    }
    Platform::Text* lines[] = {_topText, _botttomText};
    const auto positions = d.GetScratchTextPositions();
    const auto sizes = d.GetScratchTextSizes();
    // The index ties each text to its position and size, so a missing text is skipped without
    // shifting the other's.
    for (size_t i = 0; i < 2; ++i)
    {
        if (lines[i] == nullptr)
            continue;
        lines[i]->Object()->SetPosition({positions[i].x, positions[i].y, 0});
        lines[i]->Object()->SetSize({w, 1});
        lines[i]->SetFontSize(sizes[i]);
    }
    if (_doneButton != nullptr)
    {
        const Platform::Vec2 p = d.GetScratchDoneButtonPosition();
        _doneButton->SetSize(d.GetScratchDoneButtonSize());
        _doneButton->SetPosition({p.x, p.y, 0});
        // Its label at half the button's height, readable on every screen.
        if (auto* label = _doneButton->GetComponentInChildren<Platform::Text>(true))
        {
            label->Object()->SetSize(d.GetScratchDoneButtonSize());
            label->SetFontSize(0.5f * d.GetScratchDoneButtonSize().y);
        }
    }
    if (_messageText != nullptr)
    {
        const Platform::Vec2 p = d.GetScratchMessagePosition();
        _messageText->SetText("You got all correct!");
        _messageText->Object()->SetSize({w, 1});
        _messageText->Object()->SetPosition({p.x, p.y, 0});
        _messageText->SetFontSize(d.GetScratchMessageTextSize());
    }
}

// Scales with the screen width: a _stampRadius of 60 gives 60 pixels at a width of 2400 and 30 at
// 1200.
float QELScratch::Radius() const
{
    return _stampRadius * static_cast<float>(GetEngine().GetService<Platform::Screen>().Width()) / 2400.0f;
}

void QELScratch::Show()
{
    _scratched = false;
    // A press held over from before does not count; stamping waits for a new one. _last needs no
    // reset, as Update sets it before a press can make it the start of a line.
    _pressed = false;
    _stamped = 0;
    Object()->SetActive(true);
    if (_frontImage != nullptr)
    {
        _frontImage->SetActive(true);
        if (auto* cover = _frontImage->GetComponent<Platform::ScratchCover>())
        {
            // The reset comes before the first mark, which it would otherwise wipe. That mark is
            // not added to _stamped.
            cover->Reset();
            // The first mark shows the player where to start.
            if (_initScratch != nullptr)
            {
                // Reads the place Layout gave _initScratch, turned from world to screen
                // coordinates, the space the pointer's stamps use.
                const Platform::Vec3 p = _initScratch->Position();
                cover->Stamp(
                    GetEngine().GetService<Platform::Camera>().WorldToScreen(Platform::Vec2{p.x, p.y}),
                    Radius());
            }
        }
    }
    if (_doneButton != nullptr)
    {
        _doneButton->SetActive(false);
        // One listener however often the screen is shown.
        auto* button = _doneButton->GetComponent<Platform::Button>();
        button->RemoveAllClickListeners();
        // OnScratchDone is looked up at the click, so it may be set or replaced after Show; an
        // empty one is skipped.
        button->AddClickListener([this]() {
            if (OnScratchDone)
                OnScratchDone();
        });
    }
}

// The stamp of a frame comes before the press of that frame is seen, so the frame of the press
// stamps nothing and the frame of the release stamps its last piece.
void QELScratch::Update()
{
    if (_scratched)
        return;
    const Platform::Input& input = GetEngine().GetInput();
    const Platform::Vec2 now = input.PointerPosition();
    if (_pressed)
    {
        if (_frontImage != nullptr)
        {
            // A line from the last point, not a single disc, leaves no gaps when the pointer moves
            // fast.
            if (auto* cover = _frontImage->GetComponent<Platform::ScratchCover>())
                cover->StampLine(_last, now, Radius());
        }
        // Counts frames held, whether or not the pointer moved.
        ++_stamped;
    }
    // Kept up to date without a press too, so that a stroke starts where the pointer went down.
    _last = now;
    if (input.PointerWentDown())
        _pressed = true;
    else if (input.PointerWentUp())
    {
        _pressed = false;
        // The count runs on across strokes: 12 frames and then 9 make 21, which uncovers at the
        // second release, while exactly 20 does not. One long stroke keeps the cover until it is
        // let go.
        if (_stamped > ScratchedAfter)
            Uncover();
    }
}

void QELScratch::Uncover()
{
    // Set first of all for a call in mid-stroke: the next Update then stamps nothing more.
    // OnScratchDone is left to the button's click.
    _scratched = true;
    _pressed = false;
    if (_doneButton != nullptr)
        _doneButton->SetActive(true);
    if (_frontImage != nullptr)
        _frontImage->SetActive(false);
}

} // namespace QEL
