#include "platform/graphics/TextLayout.h"

#include "platform/base/Unicode.h"
#include "platform/graphics/FontTable.h"

#include <unicode/brkiter.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace Platform
{

namespace
{

bool IsCommon(const std::string& script)
{
    return script == "Zyyy" || script == "Zinh" || script == "Zzzz";
}

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    icu::UnicodeString(false, text.data(), static_cast<int32_t>(text.size())).toUTF8String(out);
    return out;
}

// Appends the logical range [start, end) of `line` as runs of one script and one face.
void AddRuns(std::u16string_view line, int32_t start, int32_t end, bool rtl, FontTable& fonts,
             std::vector<TextRun>& out)
{
    struct Char
    {
        int32_t offset;
        char32_t cp;
        std::string script;
        bool attaches; // a mark or joiner: drawn with the character before it
    };
    std::vector<Char> chars;
    for (int32_t i = start; i < end;)
    {
        int32_t at = i;
        UChar32 c;
        U16_NEXT(line.data(), i, end, c);
        auto cp = static_cast<char32_t>(c);
        std::string script = FontTable::ScriptOf(cp);
        bool attaches = script == "Zinh" || FontTable::JoinsEmoji(cp);
        // A character that shows as text by default is an emoji when a variation selector asks for it.
        if (i < end && line[static_cast<size_t>(i)] == 0xFE0F && u_hasBinaryProperty(c, UCHAR_EMOJI))
            script = "Zsye";
        if (!chars.empty() && chars.back().script == "Zsye" && FontTable::JoinsEmoji(cp))
            script = "Zsye";
        chars.push_back({at, cp, std::move(script), attaches});
    }
    // Digits, spaces and punctuation take the script around them (the one before, or at the start the
    // first after), so that a caption's spaces and commas are shaped with its words. Emoji give theirs to
    // nobody: a space after an emoji is the text's space, not the emoji font's.
    std::string last;
    for (Char& ch : chars)
        if (IsCommon(ch.script))
        {
            if (!last.empty())
                ch.script = last;
        }
        else if (ch.script != "Zsye")
            last = ch.script;
    std::string next;
    for (auto it = chars.rbegin(); it != chars.rend(); ++it)
        if (IsCommon(it->script))
        {
            if (!next.empty())
                it->script = next;
        }
        else if (it->script != "Zsye")
            next = it->script;

    // Han characters among kana are Japanese: drawn with the Japanese face, as Japanese writes them.
    const bool kana = std::any_of(chars.begin(), chars.end(),
                                  [](const Char& ch) { return ch.script == "Hira" || ch.script == "Kana"; });
    std::vector<TextRun> runs;
    for (size_t k = 0; k < chars.size(); ++k)
    {
        const Char& ch = chars[k];
        const std::string& lookup = kana && ch.script == "Hani" ? std::string("Hira") : ch.script;
        int face = ch.attaches && !runs.empty() ? runs.back().face : fonts.FaceFor(ch.cp, lookup);
        int32_t chEnd = k + 1 < chars.size() ? chars[k + 1].offset : end;
        bool joins =
            !runs.empty() && (ch.attaches || (runs.back().face == face && runs.back().script == ch.script));
        if (joins)
            runs.back().text +=
                ToUtf8(line.substr(static_cast<size_t>(ch.offset), static_cast<size_t>(chEnd - ch.offset)));
        else
            runs.push_back(
                {ToUtf8(line.substr(static_cast<size_t>(ch.offset), static_cast<size_t>(chEnd - ch.offset))),
                 ch.script, rtl, face});
    }
    // A right-to-left stretch is read from its end: its runs go left to right in reverse.
    if (rtl)
        out.insert(out.end(), runs.rbegin(), runs.rend());
    else
        out.insert(out.end(), runs.begin(), runs.end());
}

bool IsSpace(char16_t c)
{
    return u_isUWhiteSpace(c) != 0;
}

std::u16string_view TrimEnd(std::u16string_view s)
{
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Making a line-break iterator reads ICU's rules each time: one per thread is kept and given each text.
icu::BreakIterator* LineBreaks()
{
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return iterator.get();
}

} // namespace

bool TextLayout::RightToLeft(std::string_view utf8)
{
    std::u16string text = Unicode::ToUtf16(utf8);
    return ubidi_getBaseDirection(text.data(), static_cast<int32_t>(text.size())) == UBIDI_RTL;
}

std::vector<TextRun> TextLayout::Runs(std::u16string_view line, bool rightToLeft, FontTable& fonts)
{
    std::vector<TextRun> out;
    if (line.empty())
        return out;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBiDi, decltype(&ubidi_close)> bidi(ubidi_open(), &ubidi_close);
    ubidi_setPara(bidi.get(), line.data(), static_cast<int32_t>(line.size()), rightToLeft ? 1 : 0, nullptr,
                  &status);
    int32_t count = U_SUCCESS(status) ? ubidi_countRuns(bidi.get(), &status) : 0;
    if (U_FAILURE(status))
    {
        // Not expected for any text; drawn in logical order rather than not at all.
        AddRuns(line, 0, static_cast<int32_t>(line.size()), rightToLeft, fonts, out);
        return out;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t start = 0;
        int32_t length = 0;
        UBiDiDirection direction = ubidi_getVisualRun(bidi.get(), i, &start, &length);
        AddRuns(line, start, start + length, direction == UBIDI_RTL, fonts, out);
    }
    return out;
}

std::vector<TextLine> TextLayout::Lay(std::string_view utf8, int wrapWidth, FontTable& fonts,
                                      const Measure& measure)
{
    std::u16string text = Unicode::ToUtf16(utf8);
    // Each paragraph (up to a '\n') reads in the direction of its own first strong character.
    bool rtl = false;
    auto width = [&](std::u16string_view line) {
        int w = 0;
        for (const TextRun& run : Runs(line, rtl, fonts))
            w += measure(run);
        return w;
    };

    std::vector<TextLine> lines;
    auto emit = [&](std::u16string_view line) { lines.push_back({Runs(TrimEnd(line), rtl, fonts)}); };
    icu::BreakIterator* breaks = wrapWidth > 0 ? LineBreaks() : nullptr;

    std::u16string_view all(text);
    size_t paragraphStart = 0;
    while (true)
    {
        size_t newline = all.find(u'\n', paragraphStart);
        std::u16string_view paragraph =
            all.substr(paragraphStart, newline == std::u16string_view::npos ? std::u16string_view::npos
                                                                            : newline - paragraphStart);
        if (!paragraph.empty() && paragraph.back() == u'\r')
            paragraph.remove_suffix(1);
        rtl = ubidi_getBaseDirection(paragraph.data(), static_cast<int32_t>(paragraph.size())) == UBIDI_RTL;
        if (breaks == nullptr || width(paragraph) <= wrapWidth)
            emit(paragraph);
        else
        {
            // Greedy over the pieces between break opportunities, each measured once: a line takes
            // pieces while they fit without the white space the last one ends with; a piece wider than
            // the width on its own is a line of its own.
            icu::UnicodeString ustr(false, paragraph.data(), static_cast<int32_t>(paragraph.size()));
            breaks->setText(ustr);
            std::vector<std::u16string_view> pieces;
            size_t from = 0;
            for (int32_t b = breaks->next(); b != icu::BreakIterator::DONE; b = breaks->next())
            {
                auto at = static_cast<size_t>(b);
                pieces.push_back(paragraph.substr(from, at - from));
                from = at;
            }
            if (from < paragraph.size())
                pieces.push_back(paragraph.substr(from));
            size_t lineStart = 0;
            size_t lineEnd = 0; // offsets into the paragraph
            int lineWidth = 0;  // of the pieces taken, with their white space
            for (std::u16string_view piece : pieces)
            {
                const int full = width(piece);
                const std::u16string_view trimmed = TrimEnd(piece);
                const int bare = trimmed.size() == piece.size() ? full : width(trimmed);
                if (lineEnd > lineStart && lineWidth + bare > wrapWidth)
                {
                    emit(paragraph.substr(lineStart, lineEnd - lineStart));
                    lineStart = lineEnd;
                    lineWidth = 0;
                }
                lineEnd += piece.size();
                lineWidth += full;
            }
            if (lineEnd > lineStart)
                emit(paragraph.substr(lineStart, lineEnd - lineStart));
        }
        if (newline == std::u16string_view::npos)
            break;
        paragraphStart = newline + 1;
    }
    return lines;
}

} // namespace Platform
