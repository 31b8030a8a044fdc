#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{

class AudioDecoder;

// A sound from a file (WAV, Ogg Vorbis, FLAC: whatever libsndfile reads) or made in code, shared by
// the sources that play it. Loading reads only the file's header. A short clip is decoded whole to
// 16-bit PCM the first time it plays on a device, and kept so that a new device can take it after
// the old one closed; a long one (music) is streamed: decoded piece by piece as it plays. Without
// a device nothing is ever decoded.
class AudioClip
{
public:
    // Clips at least this long are streamed.
    static constexpr float StreamFromSeconds = 8.0f;

    // Reads the file's header; nullptr (with a logged line) when it cannot be read. `streamFrom`
    // (seconds) sets the length from which the clip is streamed.
    static std::shared_ptr<AudioClip> Load(const std::string& path, float streamFrom = StreamFromSeconds);
    // A clip from interleaved samples, for sounds made in code; never streamed.
    static std::shared_ptr<AudioClip> FromSamples(std::vector<std::int16_t> samples, int channels,
                                                  int sampleRate, std::string name = {});

    AudioClip(std::vector<std::int16_t> samples, int channels, int sampleRate, std::string name);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return _name; }
    int Channels() const { return _channels; }
    int SampleRate() const { return _sampleRate; }
    std::int64_t Frames() const { return _frames; }
    float Length() const; // seconds
    bool Streamed() const { return _streamed; }

private:
    friend class AudioSource;

    AudioClip(std::string path, int channels, int sampleRate, std::int64_t frames, bool streamed,
              std::string name);

    // The OpenAL buffer of a clip played whole, on the current device: decoded and uploaded on
    // first use; 0 without a device, for a streamed clip, or when the file no longer decodes.
    unsigned Buffer() const;
    // A decoder at the first frame of a streamed clip's file; nullptr when it cannot be read.
    std::unique_ptr<AudioDecoder> OpenStream() const;

    std::string _path;                          // empty for a clip made in code
    mutable std::vector<std::int16_t> _samples; // interleaved; filled on first use for a file clip
    mutable bool _decoded = false;
    int _channels = 1;
    int _sampleRate = 44100;
    std::int64_t _frames = 0;
    bool _streamed = false;
    std::string _name;
    mutable unsigned _buffer = 0;
    mutable unsigned _generation = 0; // device generation that _buffer belongs to
};

} // namespace Platform
