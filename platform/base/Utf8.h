#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Platform
{

// The one UTF-8 decoder (and encoder) of the program: the host messages, the JSON syntax check and
// the Unicode helpers all read text through it, so that they agree on what is well formed and on
// where an ill-formed sequence ends.
class Utf8
{
public:
    static constexpr char32_t Replacement = 0xFFFD;

    // One character read from the start of a text.
    struct Decoded
    {
        char32_t character = Replacement; // U+FFFD for an ill-formed sequence
        size_t length = 0;                // bytes taken: for an ill-formed sequence, its maximal prefix
        bool valid = false;
    };

    // The bytes a sequence starting with `lead` takes when well formed; 0 for a byte that starts none
    // (a continuation byte, C0, C1, F5 and above).
    static constexpr size_t SequenceLength(unsigned char lead)
    {
        if (lead < 0x80)
            return 1;
        if (lead >= 0xC2 && lead <= 0xDF)
            return 2;
        if (lead >= 0xE0 && lead <= 0xEF)
            return 3;
        if (lead >= 0xF0 && lead <= 0xF4)
            return 4;
        return 0;
    }

    // The character at the start of a non-empty text. The second byte's range depends on the lead
    // (Unicode's table 3-7), which rules out overlong forms, surrogates and characters past U+10FFFF;
    // an ill-formed sequence stands for one U+FFFD over its maximal ill-formed prefix (at least one
    // byte), as Unicode recommends and as JSON parsers read it.
    static constexpr Decoded DecodeAt(std::string_view text)
    {
        auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
        const unsigned char lead = byte(0);
        const size_t length = SequenceLength(lead);
        if (length == 1)
            return {lead, 1, true};
        if (length == 0)
            return {Replacement, 1, false};
        unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        char32_t c = lead & (length == 2 ? 0x1Fu : length == 3 ? 0x0Fu : 0x07u);
        for (size_t i = 1; i < length; ++i)
        {
            if (i >= text.size() || byte(i) < low || byte(i) > high)
                return {Replacement, i, false};
            c = (c << 6) | (byte(i) & 0x3Fu);
            low = 0x80;
            high = 0xBF;
        }
        return {c, length, true};
    }

    // Appends a character (a scalar value, not a surrogate) as UTF-8.
    static void Append(std::string& out, char32_t c)
    {
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
        {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
};

} // namespace Platform
