/*
 * Implements SDL's stream callbacks over borrowed bytes. OpenPaddedStream() hangs a heap-allocated
 * record on the stream, through which the callbacks share the position, and closing frees both.
 * Seeking and reading keep that position between 0 and the size, so padding never advances it.
 */
#include "platform/graphics/sdl/PaddedStream.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Platform
{

namespace
{

struct Bytes
{
    const std::uint8_t* data = nullptr;
    Sint64 size = 0;
    Sint64 at = 0;
};

Bytes& Of(SDL_RWops* stream)
{
    return *static_cast<Bytes*>(stream->hidden.unknown.data1);
}

Sint64 SDLCALL Size(SDL_RWops* stream)
{
    return Of(stream).size;
}

Sint64 SDLCALL Seek(SDL_RWops* stream, Sint64 offset, int whence)
{
    Bytes& bytes = Of(stream);
    const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? bytes.at : bytes.size;
    // Written without adding base to offset, which could overflow. At 4 of 10 bytes, RW_SEEK_CUR
    // accepts -4 to 6.
    if (offset < -base || offset > bytes.size - base)
        return SDL_SetError("seek outside the picture's bytes");
    bytes.at = base + offset;
    return bytes.at;
}

size_t SDLCALL Read(SDL_RWops* stream, void* into, size_t size, size_t count)
{
    Bytes& bytes = Of(stream);
    // The division catches a product that would wrap in size_t.
    if (size == 0 || count > SIZE_MAX / size)
        return 0;
    const size_t wanted = size * count;
    const size_t available = std::min(wanted, static_cast<size_t>(bytes.size - bytes.at));
    if (available > 0)
        std::memcpy(into, bytes.data + bytes.at, available);
    std::memset(static_cast<std::uint8_t*>(into) + available, 0, wanted - available);
    bytes.at += static_cast<Sint64>(available);
    // Counts whole items of real bytes only: with 10 bytes left, three items of 4 copy 10, zero 2
    // and return 2.
    return available / size;
}

size_t SDLCALL Write(SDL_RWops*, const void*, size_t, size_t)
{
    SDL_SetError("the picture's bytes are read-only");
    return 0;
}

int SDLCALL Close(SDL_RWops* stream)
{
    // The record goes first, as it is reached through the stream.
    delete &Of(stream);
    SDL_FreeRW(stream);
    return 0;
}

} // namespace

SDL_RWops* OpenPaddedStream(const void* data, std::size_t size)
{
    SDL_RWops* stream = SDL_AllocRW();
    if (stream == nullptr)
        return nullptr;
    stream->hidden.unknown.data1 =
        new Bytes{static_cast<const std::uint8_t*>(data), static_cast<Sint64>(size), 0};
    stream->size = &Size;
    stream->seek = &Seek;
    stream->read = &Read;
    stream->write = &Write;
    stream->close = &Close;
    stream->type = SDL_RWOPS_UNKNOWN;
    return stream;
}

} // namespace Platform
