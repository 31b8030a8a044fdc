#include "platform/graphics/PngDecoder.h"

#include <cstdlib>
#include <cstring>
#include <libdeflate.h>
#include <string_view>
#include <sys/mman.h>
#include <vector>

namespace Platform
{

namespace
{

constexpr std::string_view Signature = "\x89PNG\r\n\x1a\n";

std::uint32_t ReadU32(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

struct Chunk
{
    std::string_view type;
    const std::uint8_t* data = nullptr;
    std::size_t length = 0;
};

// The chunks one after another, each checked to lie inside the bytes, to have a length the format
// allows and an intact CRC: the general decoder refuses a damaged critical chunk and drops a damaged
// ancillary one, so a damaged chunk of any kind is left to it.
class ChunkReader
{
public:
    ChunkReader(const std::uint8_t* data, std::size_t size) : _data(data), _size(size) {}

    bool AtEnd() const { return _at == _size; }

    std::optional<Chunk> Next()
    {
        if (_size - _at < 12)
            return std::nullopt;
        const std::uint32_t length = ReadU32(_data + _at);
        if (length > 0x7FFFFFFFu || length > _size - _at - 12)
            return std::nullopt;
        const std::uint8_t* type = _data + _at + 4;
        const std::uint32_t crc = ReadU32(type + 4 + length);
        if (libdeflate_crc32(0, type, std::size_t{4} + length) != crc)
            return std::nullopt;
        _at += std::size_t{12} + length;
        return Chunk{{reinterpret_cast<const char*>(type), 4}, type + 4, length};
    }

private:
    const std::uint8_t* _data;
    std::size_t _size;
    std::size_t _at = Signature.size();
};

std::uint8_t Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return static_cast<std::uint8_t>(a);
    return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// One row's filter undone. `out` may start before `in` in the same buffer (rows are packed towards
// the buffer's start as they are unfiltered): each byte is read before any write can reach it.
void Unfilter(std::uint8_t filter, const std::uint8_t* in, std::uint8_t* out, const std::uint8_t* prior,
              std::size_t length, std::size_t bpp)
{
    std::size_t i = 0;
    switch (filter)
    {
    case 0:
        std::memmove(out, in, length);
        break;
    case 1:
        for (; i < bpp; ++i)
            out[i] = in[i];
        for (; i < length; ++i)
            out[i] = static_cast<std::uint8_t>(in[i] + out[i - bpp]);
        break;
    case 2:
        for (; i < length; ++i)
            out[i] = static_cast<std::uint8_t>(in[i] + prior[i]);
        break;
    case 3:
        for (; i < bpp; ++i)
            out[i] = static_cast<std::uint8_t>(in[i] + (prior[i] >> 1));
        for (; i < length; ++i)
            out[i] = static_cast<std::uint8_t>(in[i] + ((out[i - bpp] + prior[i]) >> 1));
        break;
    default: // 4, the only one left once the caller has checked the filter byte
        for (; i < bpp; ++i)
            out[i] = static_cast<std::uint8_t>(in[i] + prior[i]);
        for (; i < length; ++i)
            out[i] = static_cast<std::uint8_t>(in[i] + Paeth(out[i - bpp], prior[i], prior[i - bpp]));
        break;
    }
}

} // namespace

std::optional<PngDecoder::Image> PngDecoder::Decode(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size < Signature.size() ||
        std::memcmp(data, Signature.data(), Signature.size()) != 0)
        return std::nullopt;

    ChunkReader chunks(data, size);
    const std::optional<Chunk> header = chunks.Next();
    if (!header || header->type != "IHDR" || header->length != 13)
        return std::nullopt;
    const std::uint32_t width = ReadU32(header->data);
    const std::uint32_t height = ReadU32(header->data + 4);
    const std::uint8_t depth = header->data[8];
    const std::uint8_t colour = header->data[9];
    // Compression, filter method and interlacing: only the plain forms.
    if (width == 0 || height == 0 || width > MaxSide || height > MaxSide || depth != 8 ||
        header->data[10] != 0 || header->data[11] != 0 || header->data[12] != 0)
        return std::nullopt;
    std::size_t channels = 0;
    switch (colour)
    {
    case 0:
        channels = 1;
        break;
    case 2:
        channels = 3;
        break;
    case 3:
        channels = 1;
        break;
    case 4:
        channels = 2;
        break;
    case 6:
        channels = 4;
        break;
    default:
        return std::nullopt;
    }

    // Up to the image data: the palette and its transparency; other ancillary chunks are skipped, an
    // unknown critical one (upper-case first letter) is not ours to read.
    std::uint8_t palette[256][4];
    std::size_t paletteSize = 0;
    bool transparency = false;
    std::optional<Chunk> chunk;
    for (;;)
    {
        chunk = chunks.Next();
        if (!chunk)
            return std::nullopt;
        if (chunk->type == "IDAT")
            break;
        if (chunk->type == "PLTE")
        {
            if (paletteSize != 0 || transparency || colour == 0 || colour == 4 || chunk->length == 0 ||
                chunk->length % 3 != 0 || chunk->length / 3 > 256)
                return std::nullopt;
            paletteSize = chunk->length / 3;
            for (std::size_t i = 0; i < paletteSize; ++i)
            {
                std::memcpy(palette[i], chunk->data + i * 3, 3);
                palette[i][3] = 255;
            }
        }
        else if (chunk->type == "tRNS")
        {
            if (colour != 3 || paletteSize == 0 || transparency || chunk->length == 0 ||
                chunk->length > paletteSize)
                return std::nullopt;
            transparency = true;
            for (std::size_t i = 0; i < chunk->length; ++i)
                palette[i][3] = chunk->data[i];
        }
        else if (chunk->type[0] >= 'A' && chunk->type[0] <= 'Z')
            return std::nullopt;
    }
    if (colour == 3 && paletteSize == 0)
        return std::nullopt;

    // The image data, one stream over consecutive IDAT chunks: read in place when there is one,
    // gathered otherwise.
    const std::uint8_t* stream = chunk->data;
    std::size_t streamSize = chunk->length;
    std::vector<std::uint8_t> gathered;
    while (!chunks.AtEnd())
    {
        chunk = chunks.Next();
        if (!chunk || chunk->type != "IDAT")
            break;
        if (gathered.empty())
            gathered.assign(stream, stream + streamSize);
        gathered.insert(gathered.end(), chunk->data, chunk->data + chunk->length);
        stream = gathered.data();
        streamSize = gathered.size();
    }

    // The inflated size is known exactly; a stream too short to inflate to it (deflate makes at most
    // 1032 bytes of a byte) is refused before its buffer is allocated.
    const std::size_t stride = std::size_t{width} * channels;
    const std::size_t inflatedSize = std::size_t{height} * (stride + 1);
    if (inflatedSize / 1032 > streamSize)
        return std::nullopt;
    Buffer raw = Allocate(inflatedSize);
    if (!raw)
        return std::nullopt;
    {
        libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
        if (inflater == nullptr)
            return std::nullopt;
        const libdeflate_result result =
            libdeflate_zlib_decompress(inflater, stream, streamSize, raw.get(), inflatedSize, nullptr);
        libdeflate_free_decompressor(inflater);
        if (result != LIBDEFLATE_SUCCESS)
            return std::nullopt;
    }
    gathered = {};

    // Rows unfiltered into a packed image at the buffer's start, each above the next one's source.
    const std::vector<std::uint8_t> zeros(stride, 0);
    for (std::size_t y = 0; y < height; ++y)
    {
        const std::uint8_t* in = raw.get() + y * (stride + 1);
        if (in[0] > 4)
            return std::nullopt;
        const std::uint8_t* prior = y == 0 ? zeros.data() : raw.get() + (y - 1) * stride;
        Unfilter(in[0], in + 1, raw.get() + y * stride, prior, stride, channels);
    }

    Image image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pitch = std::size_t{width} * 4;
    if (colour == 6)
    {
        image.pixels = std::move(raw);
        return image;
    }
    const std::size_t count = std::size_t{width} * height;
    image.pixels = Allocate(count * 4);
    if (!image.pixels)
        return std::nullopt;
    const std::uint8_t* from = raw.get();
    std::uint8_t* to = image.pixels.get();
    switch (colour)
    {
    case 0:
        for (std::size_t i = 0; i < count; ++i, to += 4)
            to[0] = to[1] = to[2] = from[i], to[3] = 255;
        break;
    case 2:
        for (std::size_t i = 0; i < count; ++i, from += 3, to += 4)
            to[0] = from[0], to[1] = from[1], to[2] = from[2], to[3] = 255;
        break;
    case 3:
        // An index past the palette is an error to some decoders and a colour to others: not ours.
        for (std::size_t i = 0; i < count; ++i, to += 4)
        {
            if (from[i] >= paletteSize)
                return std::nullopt;
            std::memcpy(to, palette[from[i]], 4);
        }
        break;
    default: // 4: grey and alpha
        for (std::size_t i = 0; i < count; ++i, from += 2, to += 4)
            to[0] = to[1] = to[2] = from[0], to[3] = from[1];
        break;
    }
    return image;
}

PngDecoder::Buffer PngDecoder::Allocate(std::size_t bytes)
{
    constexpr std::size_t MappedFrom = 256u << 10;
    if (bytes >= MappedFrom)
    {
        // Populated at once: one call into the kernel instead of a page fault every 4 KB.
        void* mapping =
            ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (mapping == MAP_FAILED)
            return Buffer(nullptr, Release());
        return Buffer(static_cast<std::uint8_t*>(mapping), Release(mapping, bytes));
    }
    return Buffer(new (std::nothrow) std::uint8_t[bytes], Release());
}

void PngDecoder::Release::operator()(std::uint8_t* p) const
{
    if (p == nullptr)
        return;
    if (mapping != nullptr)
        ::munmap(mapping, mapped);
    else
        delete[] p;
}

} // namespace Platform
