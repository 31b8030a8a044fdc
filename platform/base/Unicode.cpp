#include "platform/base/Unicode.h"

#include "platform/base/Utf8.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>

namespace Platform
{

namespace
{

// Decodes UTF-8 character by character (an invalid byte stands for one U+FFFD), maps each character
// and writes it as UTF-16.
template <typename Map> std::u16string ToUtf16Mapped(std::string_view utf8, Map map)
{
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();)
    {
        const Utf8::Decoded read = Utf8::DecodeAt(utf8.substr(at));
        at += read.length;
        const UChar32 c = map(static_cast<UChar32>(read.character));
        if (c <= 0xFFFF)
            out += static_cast<char16_t>(c);
        else
        {
            out += static_cast<char16_t>(U16_LEAD(c));
            out += static_cast<char16_t>(U16_TRAIL(c));
        }
    }
    return out;
}

} // namespace

std::u16string Unicode::ToLowerUtf16(std::string_view utf8)
{
    return ToUtf16Mapped(utf8, [](UChar32 c) { return u_tolower(c); });
}

std::u16string Unicode::ToUtf16(std::string_view utf8)
{
    return ToUtf16Mapped(utf8, [](UChar32 c) { return c; });
}

std::string_view Unicode::Trim(std::string_view utf8)
{
    // The text from its first character that is not white space to the end of its last one (an
    // ill-formed sequence is not white space).
    size_t begin = utf8.size();
    size_t end = 0;
    for (size_t at = 0; at < utf8.size();)
    {
        const Utf8::Decoded read = Utf8::DecodeAt(utf8.substr(at));
        if (!read.valid || !u_isUWhiteSpace(static_cast<UChar32>(read.character)))
        {
            begin = std::min(begin, at);
            end = at + read.length;
        }
        at += read.length;
    }
    return begin < end ? utf8.substr(begin, end - begin) : utf8.substr(utf8.size());
}

size_t Unicode::Utf16Length(std::string_view utf8)
{
    return ToUtf16(utf8).size();
}

} // namespace Platform
