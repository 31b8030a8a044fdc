#pragma once

#include "platform/core/Component.h"

namespace Platform
{
class Image;
}

namespace QEL
{

// A separator line placed and sized from the screen layout, vertical or horizontal. Placing it does
// not show it: whoever uses it activates it. (The class name is the one the game knows it by.)
class QELSeparater : public Platform::Component
{
public:
    void ShowVertical();
    void ShowHorizontal();
    void Hide();

    Platform::Image* image = nullptr; // the line's picture, set by the template
};

} // namespace QEL
