/*
 * Feeds PictureHeader::Read minimal hand-built headers and checks the size it finds, then checks
 * that foreign or truncated bytes give no value.
 */
#include "platform/net/PictureHeader.h"

#include <gtest/gtest.h>

#include <string>

using Platform::PictureHeader;

TEST(PictureHeaderTest, ReadsTheSizeOfKnownFormats)
{
    using namespace std::string_literals;
    // The `s` suffix keeps the embedded zero bytes. PNG sizes are big-endian: 00 00 01 00 is 256.
    const std::string png = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\x00\0\0\0\x80"s + std::string(13, '\0');
    // The first segment's length 4 includes its own two bytes, so skipping it passes `xx`. Height
    // precedes width: 0x30 is 48, 0x40 is 64.
    const std::string jpeg =
        "\xFF\xD8\xFF\xE0\0\x04xx\xFF\xC0\0\x11\x08\0\x30\0\x40"s + std::string(12, '\0');
    const std::string gif = "GIF89a\x20\x00\x10\x00"s + std::string(8, '\0');
    const std::string bmp = "BM"s + std::string(16, '\0') + "\x05\0\0\0\x07\0\0\0"s;
    struct Case
    {
        std::string bytes;
        int width, height;
    };
    const Case cases[] = {{png, 256, 128}, {jpeg, 64, 48}, {gif, 32, 16}, {bmp, 5, 7}};
    for (const Case& c : cases)
    {
        auto size = PictureHeader::Read(c.bytes);
        ASSERT_TRUE(size.has_value()) << c.bytes.substr(0, 4);
        EXPECT_EQ(size->width, c.width);
        EXPECT_EQ(size->height, c.height);
    }
    EXPECT_FALSE(PictureHeader::Read("<html>").has_value());
    // Twenty bytes end right after the width, before the height.
    EXPECT_FALSE(PictureHeader::Read(png.substr(0, 20)).has_value());
    EXPECT_FALSE(PictureHeader::Read("\xFF\xD8\xFF").has_value());
}
