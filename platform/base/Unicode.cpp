#include "platform/base/Unicode.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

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
    int32_t i = 0;
    const auto length = static_cast<int32_t>(utf8.size());
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    while (i < length)
    {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        c = map(c < 0 ? 0xFFFD : c);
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
    const auto length = static_cast<int32_t>(utf8.size());
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    int32_t begin = 0;
    while (begin < length)
    {
        int32_t next = begin;
        UChar32 c;
        U8_NEXT(s, next, length, c);
        if (c < 0 || !u_isUWhiteSpace(c))
            break;
        begin = next;
    }
    int32_t end = length;
    while (end > begin)
    {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(s, 0, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c))
            break;
        end = previous;
    }
    return utf8.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

size_t Unicode::Utf16Length(std::string_view utf8)
{
    return ToUtf16(utf8).size();
}

} // namespace Platform
