/*
 * Splits a data URI at its first comma and turns the part behind it into bytes. The lower-cased
 * header gives the media type and tells which of two decoders gets the data, base64 or percent.
 * Either decoder gives up with no value at the first malformed piece, and Decode hands that on, so
 * a caller never sees partly decoded bytes.
 */
#include "tools/DataUri.h"

#include <cctype>

namespace QEL
{

namespace
{

int Base64Digit(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    // Both the standard signs and those of the URL-safe alphabet are accepted, even mixed in one
    // text.
    if (c == '+' || c == '-')
        return 62;
    if (c == '/' || c == '_')
        return 63;
    return -1;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Digits push six bits each into `bits`, and a byte is taken off the top once eight are waiting.
// For "TWFu", T and W are 19 and 22, so bits is 19 * 64 + 22 = 1238 with count 12; count drops to
// 4 and 1238 >> 4 = 77 gives "M". Older bits shifted out of the top are already spent. White space
// is skipped wherever it stands.
std::optional<std::string> FromBase64(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    unsigned int bits = 0;
    int count = 0;
    size_t padding = 0;
    for (char c : text)
    {
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        if (c == '=')
        {
            ++padding;
            continue;
        }
        int digit = Base64Digit(static_cast<unsigned char>(c));
        if (digit < 0 || padding > 0) // a digit after the padding
            return std::nullopt;
        bits = (bits << 6) | static_cast<unsigned int>(digit);
        count += 6;
        if (count >= 8)
        {
            count -= 8;
            bytes += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    // Left-over bits are the padding of the last group; six of them cannot be.
    if (count >= 6 || padding > 2)
        return std::nullopt;
    return bytes;
}

std::optional<std::string> FromPercent(std::string_view text)
{
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            bytes += text[i];
            continue;
        }
        // Two characters must follow the sign: "%41" passes and gives 4 * 16 + 1 = 65, "A", while
        // "%4" is refused.
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = HexDigit(text[i + 1]);
        const int low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return bytes;
}

} // namespace

std::optional<DataUri> DataUri::Decode(std::string_view uri)
{
    if (uri.size() < 5)
        return std::nullopt;
    std::string scheme(uri.substr(0, 5));
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const size_t comma = uri.find(',');
    if (scheme != "data:" || comma == std::string_view::npos)
        return std::nullopt;
    std::string header(uri.substr(5, comma - 5));
    for (char& c : header)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The mark counts only at the very end of the header; anywhere else the data is read as
    // percent-encoded.
    const bool base64 = header.size() >= 7 && header.ends_with(";base64");
    DataUri result;
    // Without a ";" find gives npos and the whole header is the type. A header of just ";base64"
    // leaves it empty.
    result.mediaType = header.substr(0, header.find(';'));
    std::optional<std::string> bytes =
        base64 ? FromBase64(uri.substr(comma + 1)) : FromPercent(uri.substr(comma + 1));
    if (!bytes)
        return std::nullopt;
    result.bytes = std::move(*bytes);
    return result;
}

} // namespace QEL
