/*
 * Wraps a libsndfile handle: Open() refuses files the player cannot use, then Read() moves the
 * position forward and Rewind() sets it back to the start.
 */
#include "platform/audio/AudioDecoder.h"

#include "platform/base/Log.h"

#include <sndfile.h>

namespace Platform
{

struct AudioDecoder::File
{
    // Closes the handle on every path, including when Open() refuses a file it has already opened;
    // the handle is null if opening failed.
    ~File()
    {
        if (handle != nullptr)
            sf_close(handle);
    }

    SNDFILE* handle = nullptr;
    SF_INFO info{};
};

std::unique_ptr<AudioDecoder> AudioDecoder::Open(const std::string& path)
{
    auto file = std::make_unique<File>();
    file->handle = sf_open(path.c_str(), SFM_READ, &file->info);
    if (file->handle == nullptr)
    {
        // With no handle to ask, a null argument gets the library's error from the failed open.
        Log::Warning("audio: cannot read " + path + ": " + sf_strerror(nullptr));
        return nullptr;
    }
    // OpenAL plays mono and stereo buffers; anything wider is not a clip this game ships.
    if (file->info.channels < 1 || file->info.channels > 2 || file->info.frames <= 0)
    {
        Log::Warning("audio: " + path + " has " + std::to_string(file->info.channels) + " channels and " +
                     std::to_string(file->info.frames) + " frames, expected mono or stereo sound");
        return nullptr;
    }
    return std::unique_ptr<AudioDecoder>(new AudioDecoder(std::move(file)));
}

AudioDecoder::AudioDecoder(std::unique_ptr<File> file)
    : _file(std::move(file)), _channels(_file->info.channels), _sampleRate(_file->info.samplerate),
      _frames(_file->info.frames)
{
}

AudioDecoder::~AudioDecoder() = default;

// Counts frames, not samples: 100 stereo frames write 200 values. An error also comes back as 0,
// just like the end.
std::int64_t AudioDecoder::Read(std::int16_t* out, std::int64_t frames)
{
    if (frames <= 0)
        return 0;
    sf_count_t read = sf_readf_short(_file->handle, out, frames);
    return read > 0 ? read : 0;
}

bool AudioDecoder::Rewind()
{
    return sf_seek(_file->handle, 0, SEEK_SET) == 0;
}

} // namespace Platform
