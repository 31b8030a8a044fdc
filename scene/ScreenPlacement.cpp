/*
 * Runs the stored placement on its object; an empty one does nothing.
 */
#include "scene/ScreenPlacement.h"

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"

namespace QEL
{

void ScreenPlacement::Apply()
{
    if (_place)
        _place(*Object(), GetEngine().GetService<Platform::Screen>());
}

} // namespace QEL
