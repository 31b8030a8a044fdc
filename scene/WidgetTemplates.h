#pragma once

#include "platform/core/ObjectTemplate.h"

namespace QEL
{

// The object templates of the board's and the play area's small widgets, with their pictures and
// tuned values: the turn indicator, the swipe hint, the icon button, the separator and the applause.
// Each builds its tree into the root it is given; instantiate them under the canvas.
class WidgetTemplates
{
public:
    // Speed of the swipe hint's marker in world units per step of 0.05 s. A slide of the 2 units
    // then takes 26 steps (1.3 s, about 170 px a second on a 1080-pixel-high screen): the pace of a
    // deliberate swipe, slow enough to follow and quick enough that the five slides and their 2 s
    // rests are over in about 17 s.
    static constexpr float SwipeHintSpeed = 0.08f;

    static Platform::ObjectTemplate TurnIndicator();
    static Platform::ObjectTemplate SwipeHint();
    static Platform::ObjectTemplate IconButton();
    static Platform::ObjectTemplate Separator();
    static Platform::ObjectTemplate Applause();
};

} // namespace QEL
