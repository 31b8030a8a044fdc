#include "platform/core/Screen.h"

namespace Platform
{

void Screen::SetSize(int width, int height)
{
    _width = width;
    _height = height;
}

} // namespace Platform
