#include "platform/graphics/sdl/PngFile.h"

#include "platform/net/Files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>
#include <zlib.h>

namespace Platform
{

namespace
{

constexpr int kMinRowsPerStrip = 32;
constexpr unsigned kMaxThreads = 8;

bool Opaque(const PngFile::Pixels& p)
{
    for (int y = 0; y < p.height; ++y)
    {
        const std::uint8_t* row = p.data + static_cast<std::ptrdiff_t>(y) * p.pitch;
        for (int x = 3; x < p.width * 4; x += 4)
            if (row[x] != 255)
                return false;
    }
    return true;
}

struct Strip
{
    int firstRow = 0;
    int rows = 0;
    std::unique_ptr<std::uint8_t[]> deflated; // only the first `size` bytes are written
    std::size_t size = 0;
    uLong adler = 1;  // of the strip's filtered rows
    uLong length = 0; // bytes of filtered rows
    bool ok = false;
};

// One row as the file holds it: the filter byte, then r, g, b (and a) of each pixel. Sub takes
// from each byte the one a pixel to its left: screens are mostly flat colour, which becomes runs
// of zeros that run-length deflate packs nearly as well as a harder search would.
void FilterRow(const PngFile::Pixels& p, int y, int channels, std::uint8_t* plain, std::uint8_t* out)
{
    const std::uint8_t* in = p.data + static_cast<std::ptrdiff_t>(y) * p.pitch;
    const int r = p.bgra ? 2 : 0;
    const int b = p.bgra ? 0 : 2;
    const std::size_t n = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(channels);
    for (int x = 0; x < p.width; ++x, in += 4, plain += channels)
    {
        plain[0] = in[r];
        plain[1] = in[1];
        plain[2] = in[b];
        if (channels == 4)
            plain[3] = in[3];
    }
    plain -= n;
    out[0] = 1;
    for (std::size_t i = 0; i < static_cast<std::size_t>(channels); ++i)
        out[1 + i] = plain[i];
    for (std::size_t i = static_cast<std::size_t>(channels); i < n; ++i)
        out[1 + i] = static_cast<std::uint8_t>(plain[i] - plain[i - static_cast<std::size_t>(channels)]);
}

// Packs the strip's rows, filtered one at a time, into raw deflate data. Strips are independent:
// each ends on a byte boundary with a sync flush (the last one finishes the stream), so that
// their data in order make one deflate stream. (A window smaller than the largest makes zlib
// slide it, and its hash table, far more often: slower, though run-length deflate looks back one
// byte only.)
void Pack(const PngFile::Pixels& p, bool opaque, bool last, Strip& strip)
{
    const int channels = opaque ? 3 : 4;
    const std::size_t rowBytes = 1 + static_cast<std::size_t>(p.width) * static_cast<std::size_t>(channels);
    std::vector<std::uint8_t> plain(rowBytes);
    std::vector<std::uint8_t> row(rowBytes);
    strip.length = static_cast<uLong>(rowBytes * static_cast<std::size_t>(strip.rows));

    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK)
        return;
    const std::size_t capacity = deflateBound(&z, strip.length) + 16;
    strip.deflated.reset(new std::uint8_t[capacity]);
    z.next_out = strip.deflated.get();
    z.avail_out = static_cast<uInt>(capacity);
    int status = Z_OK;
    for (int y = 0; y < strip.rows && status == Z_OK; ++y)
    {
        FilterRow(p, strip.firstRow + y, channels, plain.data(), row.data());
        strip.adler = adler32(strip.adler, row.data(), static_cast<uInt>(rowBytes));
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(rowBytes);
        bool end = y + 1 == strip.rows;
        status = deflate(&z, !end ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH);
        if (z.avail_in != 0)
            status = Z_BUF_ERROR;
    }
    strip.ok = last ? status == Z_STREAM_END : status == Z_OK;
    strip.size = z.total_out;
    deflateEnd(&z);
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

bool WriteChunk(std::FILE* file, const char type[4], const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> head;
    PutU32(head, static_cast<std::uint32_t>(size));
    head.insert(head.end(), type, type + 4);
    uLong crc = crc32(0, head.data() + 4, 4);
    // zlib answers a null buffer with the initial value 0, which would spoil an empty chunk's CRC.
    if (size > 0)
        crc = crc32_z(crc, data, size);
    std::vector<std::uint8_t> tail;
    PutU32(tail, static_cast<std::uint32_t>(crc));
    return std::fwrite(head.data(), 1, head.size(), file) == head.size() &&
           (size == 0 || std::fwrite(data, 1, size, file) == size) &&
           std::fwrite(tail.data(), 1, tail.size(), file) == tail.size();
}

} // namespace

bool PngFile::Write(const std::string& path, const Pixels& pixels, std::string* error)
{
    auto fail = [&](std::string reason) {
        if (error != nullptr)
            *error = std::move(reason);
        return false;
    };
    if (pixels.data == nullptr || pixels.width <= 0 || pixels.height <= 0 || pixels.pitch < pixels.width * 4)
        return fail("the picture is empty");
    const bool opaque = pixels.opaque || Opaque(pixels);

    // Strips of rows are packed on several threads at once (a full screen is ten megabytes), two
    // strips a thread so that a slow one holds up little.
    const unsigned threads = std::min(std::max(std::thread::hardware_concurrency(), 1u), kMaxThreads);
    const int perStrip = std::max(kMinRowsPerStrip, (pixels.height + static_cast<int>(threads) * 2 - 1) /
                                                        (static_cast<int>(threads) * 2));
    std::vector<Strip> strips;
    for (int y = 0; y < pixels.height; y += perStrip)
    {
        Strip strip;
        strip.firstRow = y;
        strip.rows = std::min(perStrip, pixels.height - y);
        strips.push_back(std::move(strip));
    }
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < strips.size(); i = next++)
            Pack(pixels, opaque, i + 1 == strips.size(), strips[i]);
    };
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < std::min(threads, static_cast<unsigned>(strips.size())); ++i)
        helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers)
        t.join();

    // One zlib stream over several IDAT chunks: its header, each strip's deflate data, the check
    // sum of everything.
    uLong adler = 1;
    for (const Strip& s : strips)
    {
        if (!s.ok)
            return fail("cannot compress the picture");
        adler = adler32_combine(adler, s.adler, static_cast<z_off_t>(s.length));
    }
    static const std::uint8_t kZlibHeader[2] = {0x78, 0x01};
    std::vector<std::uint8_t> checksum;
    PutU32(checksum, static_cast<std::uint32_t>(adler));

    std::vector<std::uint8_t> header;
    PutU32(header, static_cast<std::uint32_t>(pixels.width));
    PutU32(header, static_cast<std::uint32_t>(pixels.height));
    header.insert(header.end(), {8, static_cast<std::uint8_t>(opaque ? 2 : 6), 0, 0, 0}); // 8-bit RGB(A)

    // Whole or not at all: a failed write leaves the picture that was there before.
    std::string why;
    const bool written = Files::WriteAtomically(
        path,
        [&](std::FILE* file) {
            static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
            bool ok = std::fwrite(kSignature, 1, sizeof kSignature, file) == sizeof kSignature &&
                      WriteChunk(file, "IHDR", header.data(), header.size()) &&
                      WriteChunk(file, "IDAT", kZlibHeader, sizeof kZlibHeader);
            for (const Strip& s : strips)
                ok = ok && WriteChunk(file, "IDAT", s.deflated.get(), s.size);
            return ok && WriteChunk(file, "IDAT", checksum.data(), checksum.size()) &&
                   WriteChunk(file, "IEND", nullptr, 0);
        },
        &why);
    return written || fail(why);
}

} // namespace Platform
