/*
 * Follows a text from its string to lines, runs and drawn pixels. The layout cases give TextLayout
 * a made-up measure, so line breaks depend on counted characters and not on glyph widths, while a
 * FontTable over the shipped font and the system's folders picks the face of each run. The last
 * case goes on through TextRasterizer and looks at the surface it returns. The expected face names
 * need the Noto CJK fonts on the machine.
 */
#include "platform/graphics/TextLayout.h"

#include "platform/graphics/FontTable.h"
#include "platform/graphics/Resources.h"
#include "platform/graphics/sdl/TextRasterizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Platform;

namespace
{

// Ten pixels a UTF-16 unit: widths the cases can count by hand.
int TenPerUnit(const TextRun& run)
{
    // Continuation bytes (10xxxxxx) add nothing, a lead byte of a four-byte character adds 2 for
    // its surrogate pair, and other bytes add 1. So "我", three bytes, is 10 pixels wide and an
    // emoji of four bytes is 20.
    int units = 0;
    for (unsigned char c : run.text)
        units += (c & 0xC0) != 0x80 ? ((c & 0xF0) == 0xF0 ? 2 : 1) : 0;
    return units * 10;
}

std::vector<std::string> LinesOf(const std::string& text, int wrap, FontTable& fonts)
{
    std::vector<std::string> out;
    for (const TextLine& line : TextLayout::Lay(text, wrap, fonts, TenPerUnit))
    {
        std::string s;
        for (const TextRun& run : line.runs)
            s += run.text;
        out.push_back(s);
    }
    return out;
}

struct WrapCase
{
    const char* name;
    std::string text;
    // In pixels; 0 turns wrapping off, so that only newlines end a line.
    int wrap;
    std::vector<std::string> lines;
};

class TextWrap : public testing::TestWithParam<WrapCase>
{
protected:
    FontTable fonts{Resources::FontPathIn(Resources::DefaultRoot()), FontTable::SystemFolders()};
};

} // namespace

TEST_P(TextWrap, BreaksWhereIcuAllowsAndNoLineStartsWithItsSpace)
{
    EXPECT_EQ(LinesOf(GetParam().text, GetParam().wrap, fonts), GetParam().lines);
}

// "Here is your" would be 120 pixels against 100, so it breaks after "Here is", and the space at
// the break is dropped. "Here is" at 70 of 70 shows that the limit itself still fits.
INSTANTIATE_TEST_SUITE_P(
    Lines, TextWrap,
    testing::Values(
        WrapCase{"Spaces", "Here is your cereal", 100, {"Here is", "your", "cereal"}},
        WrapCase{"Fits", "Here is", 70, {"Here is"}},
        WrapCase{"ChineseBetweenCharacters", "我喜欢吃苹果", 30, {"我喜欢", "吃苹果"}},
        WrapCase{"ThaiBetweenWords", "ภาษาไทยง่าย", 70, {"ภาษาไทย", "ง่าย"}},
        WrapCase{"LongWordStaysWhole", "a Supercalifragilistic b", 50, {"a", "Supercalifragilistic", "b"}},
        WrapCase{"NewlinesOnlyWithoutWidth", "one two\nthree", 0, {"one two", "three"}},
        WrapCase{"EmptyLineKept", "a\n\nb", 0, {"a", "", "b"}}),
    [](const testing::TestParamInfo<WrapCase>& param) { return std::string(param.param.name); });

TEST(TextLayout, EachParagraphTakesTheDirectionOfItsFirstStrongCharacter)
{
    FontTable fonts(Resources::FontPathIn(Resources::DefaultRoot()), FontTable::SystemFolders());
    // Digits are not strong characters, so the Hebrew word decides the first paragraph. Runs come
    // left to right as seen, but the text inside a run stays in reading order, hence the leading
    // space in " שלום".
    std::vector<TextLine> lines = TextLayout::Lay("123 שלום\nhello שלום", 0, fonts, TenPerUnit);
    ASSERT_EQ(lines.size(), 2u);
    // Right to left: the Hebrew word on the left, the number that comes first on the right.
    ASSERT_EQ(lines[0].runs.size(), 2u);
    EXPECT_EQ(lines[0].runs[0].text, " שלום");
    EXPECT_EQ(lines[0].runs[1].text, "123");
    ASSERT_EQ(lines[1].runs.size(), 2u);
    EXPECT_EQ(lines[1].runs[0].text, "hello ");
    EXPECT_TRUE(lines[1].runs[1].rightToLeft);
    EXPECT_TRUE(TextLayout::RightToLeft("12 تفاحة"));
    EXPECT_FALSE(TextLayout::RightToLeft("12 apples تفاحة"));
}

TEST(TextLayout, ACharacterTheFirstFontLacksComesFromTheNextThatHasIt)
{
    FontTable fonts(Resources::FontPathIn(Resources::DefaultRoot()), FontTable::SystemFolders());
    // The shipped font has Latin and the arrow but no Han; Han comes from the CJK face, an emoji with its
    // skin tone from the emoji face as one run.
    EXPECT_EQ(fonts.FaceFor(U'a', "Latn"), 0);
    EXPECT_EQ(fonts.FaceName(fonts.FaceFor(U'我', "Hani")), "NotoSansCJK-Regular.ttc#2");
    EXPECT_EQ(fonts.FaceName(fonts.FaceFor(U'り', "Hira")), "NotoSansCJK-Regular.ttc#0");
    EXPECT_EQ(fonts.FaceFor(U'\U0010FFFD', "Latn"), -1);
    // The emoji and its skin tone stay together between "ok " and "!", which makes three runs.
    std::vector<TextRun> runs = TextLayout::Runs(u"ok 👍🏽!", false, fonts);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].text, "👍🏽");
    EXPECT_EQ(runs[1].script, "Zsye");
    EXPECT_TRUE(fonts.Faces()[static_cast<size_t>(runs[1].face)].colour);
    // Han among kana is Japanese.
    std::vector<TextRun> japanese = TextLayout::Runs(u"好き", false, fonts);
    // Two scripts make two runs, yet both must share a face: a Han character looked up alone got
    // #2 above, kana #0.
    ASSERT_EQ(japanese.size(), 2u);
    EXPECT_EQ(japanese[0].face, japanese[1].face);
}

TEST(TextDrawing, EmojiAreDrawnInColourAtTheTextsSize)
{
    TextRasterizer rasterizer(Resources::FontPathIn(Resources::DefaultRoot()));
    SDL_Surface* surface = rasterizer.Render("I 🍎", 48, SDL_Color{0, 0, 0, 255}, 0);
    ASSERT_NE(surface, nullptr);
    bool red = false;
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x)
        {
            // The pitch is in bytes, so it is divided by 4 to index whole pixels. The letters are
            // black, so only a coloured glyph can pass the red test.
            Uint32 p = static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
            red = red || ((p >> 24) > 200 && ((p >> 16) & 0xFF) > 180 && ((p >> 8) & 0xFF) < 100);
        }
    EXPECT_TRUE(red) << "the apple is not red";
    // The emoji font's one strike is 136 pixels tall: scaled to the line.
    EXPECT_LT(surface->h, 80);
    SDL_FreeSurface(surface);
}
