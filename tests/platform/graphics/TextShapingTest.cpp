// The text path's runs and glyphs against ICU's order and HarfBuzz's own shaping of the same font,
// script and direction.
#include "platform/graphics/FontTable.h"
#include "platform/graphics/Resources.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/sdl/TextRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <hb-ft.h>
#include <hb.h>
#include <string>
#include <vector>

using namespace Platform;

namespace
{

// Both drawings use this size; they are compared pixel by pixel, so they must not differ in scale.
constexpr int kPixelSize = 48;

// Alpha coverage of a drawing, cropped to its ink.
struct Ink
{
    int width = 0;
    int height = 0;
    // Row by row without padding, width * height values from 0 to 255.
    std::vector<int> alpha;

    // Reads 0 past the right and bottom edges, so that drawings of different sizes can be
    // compared. Negative positions are not handled.
    int At(int x, int y) const
    {
        return x < width && y < height ? alpha[static_cast<size_t>(y * width + x)] : 0;
    }
};

// Cutting away the empty border removes where a drawing sat on its canvas, so that only the shapes
// and their places relative to each other are compared.
Ink Crop(const std::vector<int>& alpha, int width, int height)
{
    // The box starts inside out, so the first inked pixel sets all four sides and x1 stays -1 if
    // there is none.
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (alpha[static_cast<size_t>(y * width + x)] > 0)
            {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    Ink ink;
    // A blank drawing gives an empty Ink; the sizes below would come out negative.
    if (x1 < 0)
        return ink;
    // Both ends are inclusive: ink in columns 3 to 7 is 7 - 3 + 1 = 5 wide.
    ink.width = x1 - x0 + 1;
    ink.height = y1 - y0 + 1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            ink.alpha.push_back(alpha[static_cast<size_t>(y * width + x)]);
    return ink;
}

// Takes 32-bit pixels with alpha in the top byte; colour is ignored. The surface stays the
// caller's to free.
Ink InkOf(SDL_Surface* surface)
{
    std::vector<int> alpha(static_cast<size_t>(surface->w * surface->h));
    for (int y = 0; y < surface->h; ++y)
    {
        // Rows lie pitch bytes apart, which may be more than w * 4, so the step is made in bytes
        // before the cast.
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            alpha[static_cast<size_t>(y * surface->w + x)] = static_cast<int>(row[x] >> 24);
    }
    return Crop(alpha, surface->w, surface->h);
}

// How far apart two drawings are: the share of their ink that differs, 0 (same) to 1.
double Distance(const Ink& a, const Ink& b)
{
    // Compared from the top left corner of both crops. A pixel of 200 against 100 adds 100 to
    // differ and 200 to total, a distance of 0.5; ink that nowhere overlaps gives 1, and two blank
    // drawings give 0.
    double differ = 0, total = 0;
    for (int y = 0; y < std::max(a.height, b.height); ++y)
        for (int x = 0; x < std::max(a.width, b.width); ++x)
        {
            differ += std::abs(a.At(x, y) - b.At(x, y));
            total += std::max(a.At(x, y), b.At(x, y));
        }
    return total > 0 ? differ / total : 0;
}

// The run as HarfBuzz shapes it with `script` and `direction`, each glyph drawn by FreeType where
// hb_shape puts it: the reference our path must match.
Ink HarfBuzzInk(const FontTable::Face& face, const std::string& text, hb_script_t script,
                hb_direction_t direction)
{
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    FT_Face ft = nullptr;
    // An EXPECT, since an ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(FT_New_Face(library, face.path.c_str(), face.index, &ft), 0) << face.path;
    // Sizes are in 1/64 pixel. With no resolution given FreeType assumes 72 dpi, where a point is
    // a pixel, so this is 48 pixels.
    FT_Set_Char_Size(ft, 0, kPixelSize * 64, 0, 0);
    // HarfBuzz takes its scale from the face here, so the size must be set before.
    hb_font_t* font = hb_ft_font_create_referenced(ft);
    // The same flags as for drawing below, so that HarfBuzz's advances belong to the glyphs as
    // hinted there.
    hb_ft_font_set_load_flags(font, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, text.c_str(), -1, 0, -1);
    hb_buffer_set_script(buffer, script);
    hb_buffer_set_direction(buffer, direction);
    // From here on info[i].codepoint holds a glyph index of the font, no longer a character. Both
    // arrays belong to the buffer and end with it.
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);

    // Generous room: three glyphs get 48 * 4 * 5 = 960 pixels by 192, with the baseline at 96.
    const int width = kPixelSize * 4 * static_cast<int>(count + 2);
    const int height = kPixelSize * 4;
    const int baseline = kPixelSize * 2;
    std::vector<int> alpha(static_cast<size_t>(width * height));
    // In 1/64 pixel like the advances. Starting 48 pixels in leaves room for ink that reaches left
    // of its origin.
    long penX = kPixelSize * 64;
    for (unsigned i = 0; i < count; ++i)
    {
        if (FT_Load_Glyph(ft, info[i].codepoint, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) == 0 &&
            FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) == 0)
        {
            const FT_Bitmap& bitmap = ft->glyph->bitmap;
            int left = static_cast<int>((penX + pos[i].x_offset) / 64) + ft->glyph->bitmap_left;
            // Font heights grow upwards and rows downwards, so both are subtracted: an offset of 2
            // pixels and a bitmap_top of 30 put the top row at 96 - 2 - 30 = 64.
            int top = baseline - static_cast<int>(pos[i].y_offset / 64) - ft->glyph->bitmap_top;
            for (unsigned y = 0; y < bitmap.rows; ++y)
                for (unsigned x = 0; x < bitmap.width; ++x)
                {
                    int px = left + static_cast<int>(x), py = top + static_cast<int>(y);
                    if (px < 0 || py < 0 || px >= width || py >= height)
                        continue;
                    int& a = alpha[static_cast<size_t>(py * width + px)];
                    // Marks and joined letters may overlap their neighbours, so coverage is added
                    // up and capped at 255.
                    a = std::min(255, a + bitmap.buffer[y * static_cast<unsigned>(bitmap.pitch) + x]);
                }
        }
        // Moves right for both directions, because HarfBuzz returns right-to-left glyphs already
        // in visual order. A glyph that could not be drawn still takes its space.
        penX += pos[i].x_advance;
    }
    // The font holds a reference to the face, so it goes before the library, which frees the faces
    // still open.
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    FT_Done_FreeType(library);
    return Crop(alpha, width, height);
}

struct Run
{
    // In reading order, also for right-to-left runs; only the order of the runs is visual.
    std::string text;
    std::string script;
    bool rightToLeft;
};

struct Case
{
    const char* name;
    std::string text;
    std::vector<Run> visual; // left to right, as ICU's bidi orders them
    // Shaped as an unknown script left to right (what SDL_ttf does unless told), the glyphs differ.
    bool dependsOnScript;
};

const std::vector<Case>& Cases()
{
    // Static, so that the returned reference stays valid.
    static const std::vector<Case> cases = {
        {"ArabicWithDigits", "12 تفاحة", {{" تفاحة", "Arab", true}, {"12", "Zyyy", false}}, true},
        {"Hebrew", "שלום עולם", {{"שלום עולם", "Hebr", true}}, true},
        {"Devanagari", "किताब", {{"किताब", "Deva", false}}, true},
        {"Bengali", "কিতাব", {{"কিতাব", "Beng", false}}, true},
        {"Thai", "ภาษาไทย", {{"ภาษาไทย", "Thai", false}}, false},
        {"Chinese", "我喜欢苹果", {{"我喜欢苹果", "Hani", false}}, false},
        {"Japanese", "りんご", {{"りんご", "Hira", false}}, false},
        {"Korean", "안녕하세요", {{"안녕하세요", "Hang", false}}, false},
        {"LatinAndArabic",
         "I like تفاحة and موزة",
         {{"I like ", "Latn", false},
          {"تفاحة", "Arab", true},
          {" and ", "Latn", false},
          {"موزة", "Arab", true}},
         true},
        {"RightToLeftAroundLatin",
         "أنا أحب English كثيرا",
         {{" كثيرا", "Arab", true}, {"English", "Latn", false}, {"أنا أحب ", "Arab", true}},
         true},
    };
    return cases;
}

class TextShaping : public testing::TestWithParam<Case>
{
protected:
    TextRasterizer rasterizer{Resources::FontPathIn(Resources::DefaultRoot())};
};

} // namespace

TEST_P(TextShaping, RunsAreInIcuOrderAndGlyphsAreHarfBuzzs)
{
    const Case& c = GetParam();
    // Without a wrap width the measure does not matter, so it returns 0 and each text must come
    // out as one line.
    std::vector<TextLine> lines =
        TextLayout::Lay(c.text, 0, rasterizer.Fonts(), [](const TextRun&) { return 0; });
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<TextRun>& runs = lines[0].runs;
    ASSERT_EQ(runs.size(), c.visual.size());
    for (size_t i = 0; i < runs.size(); ++i)
    {
        SCOPED_TRACE("run " + std::to_string(i) + ": " + runs[i].text);
        EXPECT_EQ(runs[i].text, c.visual[i].text);
        EXPECT_EQ(runs[i].script, c.visual[i].script);
        EXPECT_EQ(runs[i].rightToLeft, c.visual[i].rightToLeft);
        ASSERT_GE(runs[i].face, 0) << "no font";
        // The reference uses the very file and face index that the layout chose, so a difference
        // can only come from shaping or drawing.
        const FontTable::Face& face = rasterizer.Fonts().Faces()[static_cast<size_t>(runs[i].face)];

        SDL_Surface* drawn = rasterizer.RenderRun(runs[i], kPixelSize, SDL_Color{0, 0, 0, 255});
        ASSERT_NE(drawn, nullptr);
        Ink ours = InkOf(drawn);
        SDL_FreeSurface(drawn);
        const hb_direction_t direction = runs[i].rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR;
        Ink shaped =
            HarfBuzzInk(face, runs[i].text, hb_script_from_string(runs[i].script.c_str(), 4), direction);
        EXPECT_LT(Distance(ours, shaped), 0.02) << face.path;
        // Proves that the comparison above can fail: without script and direction over a quarter
        // of the ink must differ. Latin and digit runs are left out, as they look the same either
        // way.
        if (c.dependsOnScript && runs[i].script != "Latn" && runs[i].script != "Zyyy")
        {
            Ink unshaped = HarfBuzzInk(face, runs[i].text, HB_SCRIPT_UNKNOWN, HB_DIRECTION_LTR);
            EXPECT_GT(Distance(ours, unshaped), 0.25) << "the case does not tell shaped from unshaped text";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, TextShaping, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& param) {
                             return std::string(param.param.name);
                         });
