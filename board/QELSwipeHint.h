#pragma once

#include "model/Turn.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineHandle.h"

namespace QEL
{

// The marker that shows which way to swipe once a sentence is complete: after a pause (the hintDelay
// setting; none at 0) it grows and
// slides away from the speaker's side, rests, jumps back, five times, then hides. A SwipeArrow on a
// child points the way. The board shows it
// when the sentence may be sent and hides it on the swipe. On an object with a rectangle, under the
// canvas.
class QELSwipeHint : public Platform::Component
{
public:
    void Show(Turn t);
    // Stops the slides and deactivates the hint; harmless when it is already hidden.
    void Hide();

    float speed = 0.001f; // world units per step of 0.05 s; the template sets the tuned value

protected:
    void OnEnable() override;
    // A hint on show starts again from the new screen's start.
    void OnScreenResized() override;

private:
    Platform::Routine ShowSwipe();

    Turn _turn = Turn::Left;
    Platform::RoutineHandle _cr; // the running ShowSwipe, or none
    bool _wasEnabled = false;
};

} // namespace QEL
