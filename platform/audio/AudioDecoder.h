#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Platform
{

// Reads a sound file (WAV, Ogg Vorbis, FLAC: whatever libsndfile reads) piece by piece as
// interleaved 16-bit PCM. Opening reads only the header; nothing is decoded until Read().
class AudioDecoder
{
public:
    // nullptr (with a logged line) when the file cannot be read or is not mono or stereo sound.
    static std::unique_ptr<AudioDecoder> Open(const std::string& path);

    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    int Channels() const { return _channels; }
    int SampleRate() const { return _sampleRate; }
    std::int64_t Frames() const { return _frames; }

    // Decodes up to `frames` frames into `out` (room for frames x Channels() samples); returns the
    // frames read, 0 at the end of the file.
    std::int64_t Read(std::int16_t* out, std::int64_t frames);
    // Back to the first frame; false when the file cannot seek.
    bool Rewind();

private:
    struct File;

    explicit AudioDecoder(std::unique_ptr<File> file);

    std::unique_ptr<File> _file;
    int _channels = 1;
    int _sampleRate = 44100;
    std::int64_t _frames = 0;
};

} // namespace Platform
