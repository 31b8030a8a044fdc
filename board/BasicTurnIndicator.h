#pragma once

#include "board/IQELTurnIndicator.h"
#include "platform/core/Component.h"
#include "platform/core/Vec3.h"

namespace Platform
{
class SceneObject;
}

namespace QEL
{

// The two figures at the top of the board, the speaker on the left and the listener on the right,
// with a speech marker at the one whose turn it is. The board shows it when a sentence is drawn and
// switches it when the sentence is sent. Its template sets the three objects before it wakes; each
// figure carries an Image.
class BasicTurnIndicator : public Platform::Component, public IQELTurnIndicator
{
public:
    void Show(Turn turn) override;
    // Stands the figures where they are clear of the slots of a sentence of slotCount slots; call
    // before Show.
    void StandOver(int slotCount);
    // The marker reaches the other figure in 3 s and has turned in 5 s; the opacities wait for Show.
    void SwitchTurn(Turn turn) override;
    Platform::SceneObject* GetFigure(Turn turn) const override
    {
        return turn == Turn::Left ? _speaker : _listener;
    }

    Platform::SceneObject* _speaker = nullptr; // not owned: objects of the indicator's own tree
    Platform::SceneObject* _listener = nullptr;
    Platform::SceneObject* _speak = nullptr;

protected:
    void Awake() override;
    // The figures placed and sized again, the marker at the figure it stands at or is travelling to.
    void OnScreenResized() override;

private:
    static void SetOpacity(Platform::SceneObject* figure, float alpha);
    void Place();

    Turn _marker = Turn::Left; // the figure the marker is at, or travelling to
    int _slotCount = 1;        // the sentence the figures stand over (StandOver)

    Platform::Vec3 _posLeft;  // world
    Platform::Vec3 _posRight; // world
};

} // namespace QEL
