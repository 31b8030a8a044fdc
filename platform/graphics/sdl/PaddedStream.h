#pragma once

#include <cstddef>

struct SDL_RWops;

namespace Platform
{

// A read-only stream over bytes in memory that reads zeros past their end. SDL_image's PNG reader
// takes no notice of a short read: over a plain memory stream, a chunk whose length runs past the end
// has it read its own stale buffer again and again, for ever. Zeros make the next chunk header one it
// refuses. The bytes must outlive the stream; close it with SDL_RWclose.
SDL_RWops* OpenPaddedStream(const void* data, std::size_t size);

} // namespace Platform
