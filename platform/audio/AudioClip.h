#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{

// A decoded sound (WAV, Ogg Vorbis, FLAC: whatever libsndfile reads), kept as 16-bit PCM so it
// can be handed to a new device after the old one closed. Shared by the sources that play it.
class AudioClip
{
public:
    // Decodes a file; nullptr (with a logged line) when it cannot be read.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    // A clip from interleaved samples, for sounds made in code.
    static std::shared_ptr<AudioClip> FromSamples(std::vector<std::int16_t> samples, int channels,
                                                  int sampleRate, std::string name = {});

    AudioClip(std::vector<std::int16_t> samples, int channels, int sampleRate, std::string name);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return _name; }
    int Channels() const { return _channels; }
    int SampleRate() const { return _sampleRate; }
    std::int64_t Frames() const;
    float Length() const; // seconds

    // The OpenAL buffer on the current device, uploaded on first use; 0 without a device.
    unsigned Buffer() const;

private:
    std::vector<std::int16_t> _samples; // interleaved
    int _channels = 1;
    int _sampleRate = 44100;
    std::string _name;
    mutable unsigned _buffer = 0;
    mutable unsigned _generation = 0; // device generation that _buffer belongs to
};

} // namespace Platform
