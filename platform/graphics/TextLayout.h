#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{

class FontTable;

// A stretch of text drawn with one face, one script and one direction: what goes to the shaper as a
// whole.
struct TextRun
{
    std::string text;         // UTF-8, in logical order
    std::string script;       // ISO 15924 tag given to the shaper ("Zsye" for emoji)
    bool rightToLeft = false; // shaped right to left
    int face = -1;            // into the font table's faces; -1 when no face has its characters
};

// One line of drawn text: its runs in visual order, left to right.
struct TextLine
{
    std::vector<TextRun> runs;
};

// Lays a text out for drawing: lines at '\n' and, given a width, where the line-break rules allow
// (CJK and Thai break between words without spaces), without the white space a line broke at; each line
// split by direction (each paragraph's from its first strong character) and by script and face,
// its runs in visual order. Pure text work: the caller measures runs.
class TextLayout
{
public:
    using Measure = std::function<int(const TextRun&)>; // a run's width in pixels

    // wrapWidth in pixels; 0 or less breaks only at '\n'.
    static std::vector<TextLine> Lay(std::string_view utf8, int wrapWidth, FontTable& fonts,
                                     const Measure& measure);
    // The runs of one line (no '\n') in visual order.
    static std::vector<TextRun> Runs(std::u16string_view line, bool rightToLeft, FontTable& fonts);
    // True when the text's first strong character is right to left (Arabic, Hebrew, ...).
    static bool RightToLeft(std::string_view utf8);
};

} // namespace Platform
