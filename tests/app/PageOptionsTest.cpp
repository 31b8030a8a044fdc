#include "app/web/PageOptions.h"

#include <gtest/gtest.h>

namespace
{

using QEL::PageOptions;

// ?child=NAME picks the profile folder under the page's data folder; a name that would lead out of
// profiles/ is refused before the game starts.
TEST(PageOptions, AChildsNameIsOneFolderUnderProfiles)
{
    std::string error;
    std::optional<PageOptions> none = PageOptions::Parse({}, error);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->ProfileDir(), "/data") << "no child: today's layout";

    std::optional<PageOptions> anna = PageOptions::Parse({"child=Anna B", "datadir=/web-data"}, error);
    ASSERT_TRUE(anna) << error;
    EXPECT_EQ(anna->ProfileDir(), "/web-data/profiles/Anna B");

    for (const char* bad :
         {"child=", "child=.", "child=..", "child=../x", "child=a/b", "child=a\\b", "child=a\nb"})
    {
        EXPECT_FALSE(PageOptions::Parse({bad}, error)) << bad;
        EXPECT_NE(error.find("expected a child's name"), std::string::npos) << error;
    }
    EXPECT_FALSE(PageOptions::Parse({"child=" + std::string(101, 'a')}, error));
}

} // namespace
