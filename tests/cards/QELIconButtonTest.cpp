/*
 * Taps and inspects an icon button that WidgetUnderCanvas builds from the IconButton template. One
 * test checks its size against the card width and that clicks follow the button to its new place;
 * the other sets icons by path and reads the sprite back from the image on the button's icon
 * object.
 */
#include "cards/QELIconButton.h"

#include "WidgetUnderCanvas.h"
#include "layout/Dimensions.h"

#include "platform/graphics/Button.h"
#include "platform/graphics/Image.h"
#include "scene/WidgetTemplates.h"

#include <gtest/gtest.h>

using namespace QEL;
using namespace Platform;

namespace
{

class IconButtonTest : public Testing::WidgetUnderCanvas<QELIconButton>
{
protected:
    IconButtonTest() : WidgetUnderCanvas(WidgetTemplates::IconButton()) {}
    Image* IconImage() const { return button->_icon->GetComponent<Image>(); }

    QELIconButton*& button = widget;
};

} // namespace

TEST_F(IconButtonTest, IsASquareOfFourTenthsOfACardWidthThatClicksWhereItIsPlaced)
{
    const float side = 0.4f * Dimensions::Of(driver.GetEngine()).GetSentenceCardSize().x;
    EXPECT_EQ(button->_icon->Size(), (Vec2{side, side}));

    int clicks = 0;
    button->GetButton()->AddClickListener([&] { ++clicks; });
    button->SetPosition({-6, 3});
    EXPECT_EQ(button->Object()->Position(), (Vec3{-6, 3, 0}));
    driver.Tap(driver.ScreenPointOf({-6, 3, 0}));
    EXPECT_EQ(clicks, 1);
    driver.Tap(driver.ScreenPointOf({0, 0, 0}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(IconButtonTest, ShowsTheBuiltInIconsAndNoneForAMissingPath)
{
    for (const char* path : {"Icons/refresh", "Icons/back", "Icons/settings"})
    {
        button->SetIcon(path);
        EXPECT_NE(IconImage()->GetSprite(), nullptr) << path;
    }
    // Comes after three icons that loaded, so a null sprite here means the last one was cleared.
    button->SetIcon("Icons/no-such-icon");
    EXPECT_EQ(IconImage()->GetSprite(), nullptr);
}
