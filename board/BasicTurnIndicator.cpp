#include "board/BasicTurnIndicator.h"

#include "layout/Dimensions.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Tween.h"
#include "platform/graphics/Image.h"

#include <cassert>

namespace QEL
{

using Platform::Vec3;

void BasicTurnIndicator::Awake()
{
    assert(_speaker && _listener && _speak && "the template sets the figures and the marker");
    Place();
}

void BasicTurnIndicator::Place()
{
    const Dimensions& dims = Dimensions::Of(GetEngine());
    const Platform::Vec2 size = dims.GetTurnIndicatorSize();
    for (Platform::SceneObject* o : {_speaker, _listener, _speak})
    {
        o->SetSize(size);
        o->SetLocalEulerAngles({});
    }
    // A resize keeps the figures clear of the sentence they were stood over.
    StandOver(_slotCount);
}

void BasicTurnIndicator::StandOver(int slotCount)
{
    _slotCount = slotCount;
    const Dimensions& dims = Dimensions::Of(GetEngine());
    const Platform::Vec2 left = dims.GetTurnIndicatorPosition(Turn::Left, slotCount);
    const Platform::Vec2 right = dims.GetTurnIndicatorPosition(Turn::Right, slotCount);
    _posLeft = {left.x, left.y, 0.0f};
    _posRight = {right.x, right.y, 0.0f};
    _speaker->SetPosition(_posLeft);
    _listener->SetPosition(_posRight);
}

void BasicTurnIndicator::Show(Turn turn)
{
    const bool left = turn == Turn::Left;
    _marker = turn;
    _speak->SetPosition(left ? _posLeft : _posRight);
    // Turned half round about y, the marker is drawn mirrored: its tail points at the right figure.
    _speak->SetLocalEulerAngles({0.0f, left ? 0.0f : 180.0f, 0.0f});
    SetOpacity(_speaker, left ? 0.6f : 0.3f);
    SetOpacity(_listener, left ? 0.3f : 0.6f);
}

void BasicTurnIndicator::SwitchTurn(Turn turn)
{
    const bool fromRight = turn == Turn::Right;
    _marker = fromRight ? Turn::Left : Turn::Right;
    Platform::Tween::Move(_speak, fromRight ? _posLeft : _posRight, 3.0f).Ease(Platform::Ease::OutSine);
    Platform::Tween::Rotate(_speak, {0.0f, fromRight ? 0.0f : 180.0f, 0.0f}, 5.0f)
        .Ease(Platform::Ease::OutSine);
}

void BasicTurnIndicator::OnScreenResized()
{
    Place();
    // A marker on its way is put where it was going, turned as it would have ended.
    Platform::Tween::KillAll(_speak);
    const bool left = _marker == Turn::Left;
    _speak->SetPosition(left ? _posLeft : _posRight);
    _speak->SetLocalEulerAngles({0.0f, left ? 0.0f : 180.0f, 0.0f});
}

void BasicTurnIndicator::SetOpacity(Platform::SceneObject* figure, float alpha)
{
    if (auto* image = figure->GetComponent<Platform::Image>())
    {
        image->SetColor({1.0f, 1.0f, 1.0f, alpha});
    }
}

} // namespace QEL
