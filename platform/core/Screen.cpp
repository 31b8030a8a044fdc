/*
 * Stores a new screen size after asserting that both sides are positive.
 */
#include "platform/core/Screen.h"

#include <cassert>

namespace Platform
{

void Screen::SetSize(int width, int height)
{
    assert(width > 0 && height > 0);
    _width = width;
    _height = height;
}

} // namespace Platform
