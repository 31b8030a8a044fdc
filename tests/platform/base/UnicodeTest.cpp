#include "platform/base/Unicode.h"

#include <gtest/gtest.h>

using Platform::Unicode;

TEST(UnicodeTest, CountsLowersAndTrimsByCharacter)
{
    EXPECT_EQ(Unicode::Utf16Length("0123456789"), 10u);
    EXPECT_EQ(Unicode::Utf16Length("caf\xC3\xA9"), 4u);
    EXPECT_EQ(Unicode::Utf16Length("\xF0\x9F\x98\x80"), 2u);
    EXPECT_EQ(Unicode::Utf16Length(""), 0u);

    EXPECT_EQ(Unicode::ToLowerUtf16("HTTP://X/\xC3\x89T\xC3\x89.PNG"), u"http://x/\u00e9t\u00e9.png");
    EXPECT_EQ(Unicode::ToLowerUtf16("\xF0\x9F\x98\x80"), u"\U0001F600");

    EXPECT_EQ(Unicode::Trim("  a b\t\n"), "a b");
    EXPECT_EQ(Unicode::Trim("\xC2\xA0x\xE3\x80\x80"), "x"); // no-break and ideographic spaces
    EXPECT_EQ(Unicode::Trim(" \t "), "");
}
