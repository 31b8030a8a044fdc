#include "platform/base/JsonText.h"

#include "platform/base/Utf8.h"

namespace Platform
{

std::string JsonText::Escape(std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t at = 0; at < text.size(); ++at)
    {
        char c = text[at];
        if (static_cast<unsigned char>(c) >= 0x80)
        {
            // The host parses the message as JSON, which must be UTF-8: an ill-formed sequence (a
            // text cut inside a character) goes as U+FFFD, as a UTF-8 decoder would read it.
            const Utf8::Decoded read = Utf8::DecodeAt(text.substr(at));
            if (read.valid)
                out += text.substr(at, read.length);
            else
                out += "\xEF\xBF\xBD";
            at += read.length - 1;
            continue;
        }
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
            {
                out += "\\u00";
                out += hex[(c >> 4) & 0x0F];
                out += hex[c & 0x0F];
            }
            else
                out += c;
        }
    }
    return out;
}

} // namespace Platform
