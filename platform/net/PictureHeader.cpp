/*
 * Reads a picture's width and height from its leading bytes without decoding it. Read recognises
 * PNG, JPEG, GIF and BMP by their signatures and checks the length before touching fixed offsets;
 * a JPEG has no fixed place for the size, so its segments are walked. Other data gives nothing.
 */
#include "platform/net/PictureHeader.h"

#include <cstdint>

namespace Platform
{
namespace
{

uint32_t Big32(std::string_view b, size_t at)
{
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}

uint32_t Big16(std::string_view b, size_t at)
{
    return (uint32_t(uint8_t(b[at])) << 8) | uint32_t(uint8_t(b[at + 1]));
}

uint32_t Little16(std::string_view b, size_t at)
{
    return uint32_t(uint8_t(b[at])) | (uint32_t(uint8_t(b[at + 1])) << 8);
}

int32_t Little32(std::string_view b, size_t at)
{
    return static_cast<int32_t>(Little16(b, at) | (Little16(b, at + 2) << 16));
}

int Clamp(int64_t v)
{
    // A BMP height of -480 marks rows stored top-down and gives 480; a PNG side above the limit is
    // cut so that it fits an int.
    return v > 1'000'000'000 ? 1'000'000'000 : static_cast<int>(v < 0 ? -v : v);
}

std::optional<PictureHeader::Size> Jpeg(std::string_view b)
{
    // Walk the markers up to the first start-of-frame, which holds the size.
    size_t at = 2;
    // The furthest byte read below is at + 8, the end of the width.
    while (at + 9 < b.size())
    {
        if (uint8_t(b[at]) != 0xFF)
            return std::nullopt;
        uint8_t marker = uint8_t(b[at + 1]);
        if (marker == 0xFF)
        {
            ++at;
            continue;
        }
        // 0xC4, 0xC8 and 0xCC lie inside the range but are not frame headers.
        bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame)
            return PictureHeader::Size{int(Big16(b, at + 7)), int(Big16(b, at + 5))};
        // The length counts its own two bytes but not the marker's: from 2 with length 16, the
        // next marker is at 20.
        at += 2 + Big16(b, at + 2);
    }
    return std::nullopt;
}

} // namespace

std::optional<PictureHeader::Size> PictureHeader::Read(std::string_view b)
{
    if (b.size() >= 24 && b.substr(0, 8) == "\x89PNG\r\n\x1a\n" && b.substr(12, 4) == "IHDR")
        return Size{Clamp(Big32(b, 16)), Clamp(Big32(b, 20))};
    if (b.size() >= 4 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xD8)
        return Jpeg(b);
    if (b.size() >= 10 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a"))
        return Size{int(Little16(b, 6)), int(Little16(b, 8))};
    if (b.size() >= 26 && b.substr(0, 2) == "BM")
        return Size{Clamp(Little32(b, 18)), Clamp(Little32(b, 22))};
    return std::nullopt;
}

} // namespace Platform
