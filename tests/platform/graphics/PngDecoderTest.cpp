// Our PNG reader against the general decoder it stands in for (SDL_image through the same surface
// conversion and scaler): the same pixels for every form it reads, and for anything it declines or
// cannot read, the general decoder's answer, never a crash.
#include "platform/graphics/PngDecoder.h"

#include "platform/graphics/Picture.h"
#include "platform/graphics/sdl/PaddedStream.h"
#include "platform/graphics/sdl/SurfacePicture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

using Platform::Picture;
using Platform::PngDecoder;

namespace
{

using Bytes = std::vector<std::uint8_t>;

void PutU32(Bytes& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutChunk(Bytes& out, const char* type, const Bytes& data)
{
    PutU32(out, static_cast<std::uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    PutU32(out, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

struct Png
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t depth = 8;
    std::uint8_t colour = 6;
    Bytes palette;  // PLTE's bytes, when not empty
    Bytes alphas;   // tRNS's bytes, when not empty
    Bytes rows;     // what is deflated: each row its filter byte, then its bytes
    int pieces = 1; // IDAT chunks the stream is split into

    Bytes Encode() const
    {
        Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        Bytes header;
        PutU32(header, width);
        PutU32(header, height);
        header.insert(header.end(), {depth, colour, 0, 0, 0});
        PutChunk(out, "IHDR", header);
        if (!palette.empty())
            PutChunk(out, "PLTE", palette);
        if (!alphas.empty())
            PutChunk(out, "tRNS", alphas);
        PutChunk(out, "tEXt", Bytes{'a', 0, 'b'}); // an ancillary chunk, skipped
        uLongf length = compressBound(static_cast<uLong>(rows.size()));
        Bytes stream(length);
        compress2(stream.data(), &length, rows.data(), static_cast<uLong>(rows.size()), 6);
        stream.resize(length);
        const std::size_t step = stream.size() / static_cast<std::size_t>(pieces) + 1;
        for (std::size_t at = 0; at < stream.size(); at += step)
            PutChunk(out, "IDAT",
                     Bytes(stream.begin() + static_cast<std::ptrdiff_t>(at),
                           stream.begin() + static_cast<std::ptrdiff_t>(std::min(at + step, stream.size()))));
        PutChunk(out, "IEND", {});
        return out;
    }
};

std::size_t Channels(std::uint8_t colour)
{
    return colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
}

// Random bytes under each row's filter byte: whatever they unfilter to, both decoders must agree.
// `filter` < 0 gives each row a filter of its own, cycling through the five.
Png RandomPng(std::uint32_t width, std::uint32_t height, std::uint8_t colour, int filter, unsigned seed)
{
    std::mt19937 random(seed);
    Png png;
    png.width = width;
    png.height = height;
    png.colour = colour;
    const std::size_t stride = width * Channels(colour);
    for (std::uint32_t y = 0; y < height; ++y)
    {
        png.rows.push_back(static_cast<std::uint8_t>(filter >= 0 ? filter : static_cast<int>(y % 5)));
        for (std::size_t i = 0; i < stride; ++i)
            png.rows.push_back(static_cast<std::uint8_t>(random()));
    }
    if (colour == 3)
    {
        // 200 entries, and indices kept below that.
        for (int i = 0; i < 600; ++i)
            png.palette.push_back(static_cast<std::uint8_t>(random()));
        for (std::size_t i = 0; i < png.rows.size(); i += stride + 1)
        {
            png.rows[i] = 0; // indices as they stand, so that they stay in range
            for (std::size_t x = 1; x <= stride; ++x)
                png.rows[i + x] = static_cast<std::uint8_t>(png.rows[i + x] % 200);
        }
    }
    return png;
}

std::shared_ptr<Picture> GeneralDecoder(const Bytes& bytes, int maxSide = 0)
{
    SDL_RWops* stream = Platform::OpenPaddedStream(bytes.data(), bytes.size());
    std::shared_ptr<Picture> picture = Platform::PictureFromSurface(IMG_LoadPNG_RW(stream), maxSide);
    SDL_RWclose(stream);
    return picture;
}

// "" when the two are the same picture, what differs otherwise.
std::string Difference(const Picture* a, const Picture* b)
{
    if (a == nullptr || b == nullptr)
        return a == b ? "" : a == nullptr ? "only the second decoded" : "only the first decoded";
    if (a->Width() != b->Width() || a->Height() != b->Height())
        return "sizes differ";
    for (int y = 0; y < a->Height(); ++y)
        for (int x = 0; x < a->Width(); ++x)
            if (a->PixelAt(x, y) != b->PixelAt(x, y))
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + " differs";
    return "";
}

std::string Difference(const std::optional<PngDecoder::Image>& ours, const Picture* general)
{
    if (!ours)
        return "declined";
    Picture picture(
        ours->width, ours->height,
        Bytes(ours->pixels.get(), ours->pixels.get() + ours->pitch * static_cast<std::size_t>(ours->height)));
    return Difference(&picture, general);
}

} // namespace

TEST(PngDecoder, EveryColourTypeAndFilterAsTheGeneralDecoder)
{
    struct Case
    {
        std::uint8_t colour;
        bool alphas; // palette transparency
    };
    const Case cases[] = {{0, false}, {2, false}, {3, false}, {3, true}, {4, false}, {6, false}};
    unsigned seed = 1;
    for (const Case& c : cases)
        for (int filter = -1; filter <= 4; ++filter)
        {
            Png png = RandomPng(13, 9, c.colour, filter, seed++);
            png.pieces = filter == -1 ? 3 : 1;
            if (c.alphas)
                // Opaque, clear and part-clear entries, fewer than the palette's.
                for (int i = 0; i < 150; ++i)
                    png.alphas.push_back(static_cast<std::uint8_t>(i % 3 == 0 ? 255 : i % 3 == 1 ? 0 : i));
            const Bytes bytes = png.Encode();
            const std::shared_ptr<Picture> expected = GeneralDecoder(bytes);
            ASSERT_NE(expected, nullptr);
            EXPECT_EQ(Difference(PngDecoder::Decode(bytes.data(), bytes.size()), expected.get()), "")
                << "colour " << int{c.colour} << (c.alphas ? " with tRNS" : "") << ", filter " << filter;
        }

    // A palette with a single clear entry, which the general decoder reads as a colour key.
    Png keyed = RandomPng(6, 4, 3, 0, 99);
    keyed.alphas = {255, 255, 0};
    const Bytes bytes = keyed.Encode();
    EXPECT_EQ(Difference(PngDecoder::Decode(bytes.data(), bytes.size()), GeneralDecoder(bytes).get()), "");
}

TEST(PngDecoder, ScaledAsTheGeneralDecoderScales)
{
    // Halved twice, then a last step of less than two, on both sides of an uneven picture.
    for (const std::uint8_t colour : {std::uint8_t{2}, std::uint8_t{6}})
    {
        const Bytes bytes = RandomPng(203, 77, colour, -1, colour).Encode();
        const std::shared_ptr<Picture> picture = Picture::Decode(bytes.data(), bytes.size(), 40);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Width(), 40);
        EXPECT_EQ(Difference(picture.get(), GeneralDecoder(bytes, 40).get()), "") << int{colour};
    }
}

// A picture of a megabyte and more decodes into buffers mapped from the system (given back whole
// when freed), RGBA in place and RGB converted into a second one.
TEST(PngDecoder, LargePicturesAsTheGeneralDecoder)
{
    for (const std::uint8_t colour : {std::uint8_t{2}, std::uint8_t{6}})
    {
        const Bytes bytes = RandomPng(640, 480, colour, -1, colour).Encode();
        const std::optional<PngDecoder::Image> ours = PngDecoder::Decode(bytes.data(), bytes.size());
        ASSERT_TRUE(ours.has_value()) << int{colour};
        EXPECT_EQ(Difference(ours, GeneralDecoder(bytes).get()), "") << int{colour};
    }
}

TEST(PngDecoder, TheDemoPicturesAsTheGeneralDecoder)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(QEL_SOURCE_DIR "/demo/images"))
    {
        std::ifstream file(entry.path(), std::ios::binary);
        const Bytes bytes{std::istreambuf_iterator<char>(file), {}};
        const std::shared_ptr<Picture> expected = GeneralDecoder(bytes);
        ASSERT_NE(expected, nullptr) << entry.path();
        EXPECT_EQ(Difference(PngDecoder::Decode(bytes.data(), bytes.size()), expected.get()), "")
            << entry.path();
        ++count;
    }
    EXPECT_GT(count, 0);
}

TEST(PngDecoder, DamagedOrUnusualPicturesGetTheGeneralDecodersAnswer)
{
    const Png good = RandomPng(8, 6, 6, -1, 7);
    const Bytes goodBytes = good.Encode();

    struct Case
    {
        const char* what;
        Bytes bytes;
        bool generalDecodes; // what the general decoder makes of it
    };
    std::vector<Case> cases;
    auto with = [&](auto change) {
        Png png = good;
        change(png);
        return png.Encode();
    };
    // The IHDR's values, then a chunk's length and CRC, patched after encoding.
    cases.push_back({"a width of 2^31 - 1", with([](Png& p) { p.width = 0x7FFFFFFF; }), false});
    cases.push_back({"a width of 2^31", with([](Png& p) { p.width = 0x80000000u; }), false});
    cases.push_back({"a zero height", with([](Png& p) { p.height = 0; }), false});
    cases.push_back({"bit depth 7", with([](Png& p) { p.depth = 7; }), false});
    cases.push_back({"colour type 5", with([](Png& p) { p.colour = 5; }), false});
    cases.push_back({"a row more than the data", with([](Png& p) { p.height = 7; }), false});
    cases.push_back({"filter byte 5", with([](Png& p) { p.rows[33 * 3] = 5; }), false});
    cases.push_back({"a palette index past the palette", with([](Png& p) {
                         p = RandomPng(8, 6, 3, 0, 7);
                         p.rows[5] = 250;
                     }),
                     true});
    cases.push_back({"tRNS longer than the palette", with([](Png& p) {
                         p = RandomPng(8, 6, 3, 0, 7);
                         p.alphas.assign(201, 128);
                     }),
                     true});
    cases.push_back({"tRNS on RGB", with([](Png& p) {
                         p = RandomPng(8, 6, 2, 0, 7);
                         p.alphas = {0, 1, 0, 2, 0, 3};
                     }),
                     true});
    cases.push_back({"16 bits a channel", with([](Png& p) {
                         p = RandomPng(16, 6, 6, 0, 7);
                         p.depth = 16;
                         p.width = 8;
                     }),
                     true});
    Bytes longChunk = goodBytes;
    longChunk[33 + 3] = 0xFF; // the tEXt chunk's length, far past the end
    cases.push_back({"a chunk longer than the file", longChunk, false});
    Bytes badCrc = goodBytes;
    badCrc[8 + 8 + 4] ^= 1; // the IHDR's width, its CRC left as it was
    cases.push_back({"an IHDR whose CRC is wrong", badCrc, false});
    for (const Case& c : cases)
    {
        EXPECT_FALSE(PngDecoder::Decode(c.bytes.data(), c.bytes.size())) << c.what;
        const std::shared_ptr<Picture> general = GeneralDecoder(c.bytes);
        EXPECT_EQ(general != nullptr, c.generalDecodes) << c.what;
        EXPECT_EQ(Difference(Picture::Decode(c.bytes.data(), c.bytes.size()).get(), general.get()), "")
            << c.what;
    }

    // Cut short anywhere: only a cut inside the trailing IEND leaves every row.
    for (std::size_t size = 0; size < goodBytes.size(); ++size)
    {
        const auto ours = PngDecoder::Decode(goodBytes.data(), size);
        EXPECT_EQ(ours.has_value(), size >= goodBytes.size() - 12) << size;
        const Bytes cut(goodBytes.begin(), goodBytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(Difference(Picture::Decode(cut.data(), cut.size()).get(), GeneralDecoder(cut).get()), "")
            << size;
    }
}
