/*
 * Checks that a separator can be laid out while hidden: the two show calls must give it the
 * position and size that Dimensions holds for the vertical and the horizontal case, yet leave its
 * object inactive. Both run on one widget, so the second call has to replace what the first one
 * set.
 */
#include "cards/QELSeparater.h"

#include "WidgetUnderCanvas.h"
#include "layout/Dimensions.h"

#include "platform/core/SceneObject.h"
#include "scene/WidgetTemplates.h"

#include <gtest/gtest.h>

using namespace QEL;
using namespace Platform;

namespace
{

// World positions go through the canvas's pixel units and come back rounded in the last bit.
void ExpectAt(const SceneObject* o, Vec2 at)
{
    EXPECT_NEAR(o->Position().x, at.x, 1e-5f);
    EXPECT_NEAR(o->Position().y, at.y, 1e-5f);
    EXPECT_EQ(o->Position().z, 0.0f);
}

class QELSeparaterTest : public Testing::WidgetUnderCanvas<QELSeparater>
{
protected:
    QELSeparaterTest() : WidgetUnderCanvas(WidgetTemplates::Separator()) {}
};

} // namespace

TEST_F(QELSeparaterTest, PlacesAndSizesWithoutShowing)
{
    QELSeparater* separator = widget;
    ASSERT_NE(separator->image, nullptr);
    const Dimensions& dims = Dimensions::Of(driver.GetEngine());

    // Hidden first, so that an object still inactive further down shows that neither call
    // activates it.
    separator->Hide();
    separator->ShowVertical();
    EXPECT_FALSE(separator->Object()->ActiveSelf());
    ExpectAt(separator->Object(), dims.GetVerticalSeparaterLoc());
    EXPECT_EQ(separator->Object()->Size(), dims.GetVerticalSeparaterSize());

    separator->ShowHorizontal();
    EXPECT_FALSE(separator->Object()->ActiveSelf());
    ExpectAt(separator->Object(), dims.GetHorizontalSeparaterLoc());
    EXPECT_EQ(separator->Object()->Size(), dims.GetHorizontalSeparaterSize());
}
