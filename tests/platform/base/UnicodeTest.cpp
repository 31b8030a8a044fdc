#include "platform/base/Unicode.h"

#include "platform/base/Utf8.h"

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

TEST(UnicodeTest, DecodesEachSequenceOrItsMaximalIllFormedPrefix)
{
    struct Case
    {
        std::string_view text;
        char32_t character;
        size_t length;
        bool valid;
    };
    const Case cases[] = {
        {"a", U'a', 1, true},
        {"\xC3\xA9x", U'\u00E9', 2, true},
        {"\xE2\x82\xAC", U'\u20AC', 3, true},
        {"\xF0\x9F\x98\x80", U'\U0001F600', 4, true},
        {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4, true},
        {"\x80", 0xFFFD, 1, false},             // a continuation byte alone
        {"\xC0\xAF", 0xFFFD, 1, false},         // never a lead: an overlong form of '/'
        {"\xE0\x80\x80", 0xFFFD, 1, false},     // overlong three bytes
        {"\xED\xA0\x80", 0xFFFD, 1, false},     // a surrogate
        {"\xF4\x90\x80\x80", 0xFFFD, 1, false}, // past U+10FFFF
        {"\xE2\x82", 0xFFFD, 2, false},         // cut off at the end
        {"\xF0\x9F\x98"
         "a",
         0xFFFD, 3, false}, // cut off by an ASCII byte
    };
    for (const Case& c : cases)
    {
        const Platform::Utf8::Decoded read = Platform::Utf8::DecodeAt(c.text);
        EXPECT_EQ(read.character, c.character) << testing::PrintToString(c.text);
        EXPECT_EQ(read.length, c.length) << testing::PrintToString(c.text);
        EXPECT_EQ(read.valid, c.valid) << testing::PrintToString(c.text);
    }

    // Every character encodes back to the bytes it was read from; an ill-formed prefix is one U+FFFD.
    for (std::string_view text : {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"})
    {
        std::string out;
        Platform::Utf8::Append(out, Platform::Utf8::DecodeAt(text).character);
        EXPECT_EQ(out, text);
    }
    EXPECT_EQ(Unicode::ToUtf16("a\xF0\x9F\x98"
                               "b\xC0"),
              u"a\uFFFDb\uFFFD");
    EXPECT_EQ(Unicode::Trim("\xE2\x80\xA8 \xE2\x82 "), "\xE2\x82"); // a line separator, then a cut-off one
}
