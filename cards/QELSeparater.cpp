/*
 * Places and sizes the separator object from the layout, which is read afresh at each call, so
 * calling again after a layout change moves the line. Hide deactivates the object, and neither
 * Show method undoes that.
 */
#include "cards/QELSeparater.h"

#include "layout/Dimensions.h"

#include "platform/core/SceneObject.h"

namespace QEL
{

void QELSeparater::ShowVertical()
{
    const Dimensions& dims = Dimensions::Of(GetEngine());
    const Platform::Vec2 loc = dims.GetVerticalSeparaterLoc();
    Object()->SetPosition({loc.x, loc.y, 0.0f});
    Object()->SetSize(dims.GetVerticalSeparaterSize());
}

void QELSeparater::ShowHorizontal()
{
    const Dimensions& dims = Dimensions::Of(GetEngine());
    const Platform::Vec2 loc = dims.GetHorizontalSeparaterLoc();
    Object()->SetPosition({loc.x, loc.y, 0.0f});
    Object()->SetSize(dims.GetHorizontalSeparaterSize());
}

void QELSeparater::Hide()
{
    Object()->SetActive(false);
}

} // namespace QEL
