#pragma once

#include <string>
#include <string_view>

namespace Platform
{

// Unicode text helpers on UTF-8 input.
class Unicode
{
public:
    // The text lower-cased character by character (simple case mapping), as UTF-16 code units.
    static std::u16string ToLowerUtf16(std::string_view utf8);
    // The text without white space (Unicode's White_Space property) at either end.
    static std::string_view Trim(std::string_view utf8);
    static std::u16string ToUtf16(std::string_view utf8);
    // The number of UTF-16 code units of the text.
    static size_t Utf16Length(std::string_view utf8);
};

} // namespace Platform
