#pragma once

#include "platform/core/ObjectTemplate.h"

namespace QEL
{

// A wall of the board: an invisible Boundary with a box collider (a static body). Instantiate it
// under the canvas and call Boundary::Draw with its edge.
class WallTemplate
{
public:
    static Platform::ObjectTemplate Make();
};

} // namespace QEL
