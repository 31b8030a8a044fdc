#include "platform/graphics/SvgPicture.h"

#include "platform/graphics/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using Platform::SvgPicture;

// A picture whose svg elements state no size above 0 is refused before the decoder sees it: the
// decoder keeps what it parsed of such a picture and never frees it (the leak check at this test's
// exit catches that); a size from the width and height, or from the viewBox, is drawn.
TEST(SvgPictureTest, APictureOfNoSizeIsRefusedAndOneWithASizeDrawn)
{
    const std::string rect = R"(<rect width="10" height="10" fill="red"/></svg>)";
    const char* const refused[] = {
        R"(<svg width="-5" height="0">)",
        R"(<svg width="-5" height="0"></svg>)",
        R"(<svg xmlns="http://www.w3.org/2000/svg"></svg>)",
        R"(<svg width="0" height="0" viewBox="0 0 0 0"></svg>)",
        R"(<svg width="100%" height="100%"></svg>)",
        R"(<svg viewBox="0 0 10 -10"></svg>)",
        R"(<svg width="10" height="10"><svg width="-1" height="10"></svg></svg>)",
        R"(< svg width='-5' height='5'></svg>)",
        R"(<svg width="1e39" height="10"></svg>)",
    };
    for (const char* svg : refused)
        EXPECT_EQ(SvgPicture::Draw(svg, 400), nullptr) << svg;

    const std::string drawn[] = {
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10">)" + rect,
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 10">)" + rect,
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="0" height="10mm" viewBox="0,0,20,10">)" + rect,
    };
    for (const std::string& svg : drawn)
    {
        auto picture = SvgPicture::Draw(svg, 400);
        ASSERT_NE(picture, nullptr) << svg;
        EXPECT_EQ(std::max(picture->Width(), picture->Height()), 400) << svg;
        EXPECT_GT(std::min(picture->Width(), picture->Height()), 0) << svg;
    }
}
