#include "platform/audio/AudioClip.h"

#include "platform/audio/AudioDevice.h"
#include "platform/base/Log.h"

#include <AL/al.h>
#include <sndfile.h>

#include <filesystem>

namespace Platform
{

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
    {
        Log::Debug("audio: cannot read " + path + ": " + sf_strerror(nullptr));
        return nullptr;
    }
    // OpenAL plays mono and stereo buffers; anything wider is not a clip this game ships.
    if (info.channels < 1 || info.channels > 2 || info.frames <= 0)
    {
        Log::Debug("audio: " + path + " has " + std::to_string(info.channels) + " channels and " +
                   std::to_string(info.frames) + " frames, expected mono or stereo sound");
        sf_close(file);
        return nullptr;
    }
    std::vector<std::int16_t> samples(static_cast<std::size_t>(info.frames) *
                                      static_cast<std::size_t>(info.channels));
    sf_count_t read = sf_readf_short(file, samples.data(), info.frames);
    sf_close(file);
    samples.resize(static_cast<std::size_t>(read) * static_cast<std::size_t>(info.channels));
    return FromSamples(std::move(samples), info.channels, info.samplerate,
                       std::filesystem::path(path).stem().string());
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<std::int16_t> samples, int channels,
                                                  int sampleRate, std::string name)
{
    return std::make_shared<AudioClip>(std::move(samples), channels, sampleRate, std::move(name));
}

AudioClip::AudioClip(std::vector<std::int16_t> samples, int channels, int sampleRate, std::string name)
    : _samples(std::move(samples)), _channels(channels), _sampleRate(sampleRate), _name(std::move(name))
{
}

AudioClip::~AudioClip()
{
    AudioDevice& device = AudioDevice::Get();
    if (_buffer != 0 && device.IsOpen() && device.Generation() == _generation)
        alDeleteBuffers(1, &_buffer);
}

std::int64_t AudioClip::Frames() const
{
    return static_cast<std::int64_t>(_samples.size()) / _channels;
}

float AudioClip::Length() const
{
    return static_cast<float>(Frames()) / static_cast<float>(_sampleRate);
}

unsigned AudioClip::Buffer() const
{
    AudioDevice& device = AudioDevice::Get();
    if (!device.Available())
        return 0;
    if (_buffer != 0 && _generation == device.Generation())
        return _buffer;

    _buffer = 0;
    _generation = device.Generation();
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, _channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, _samples.data(),
                 static_cast<ALsizei>(_samples.size() * sizeof(std::int16_t)), _sampleRate);
    if (alGetError() != AL_NO_ERROR)
    {
        Log::Debug("audio: cannot upload clip " + _name);
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    _buffer = buffer;
    return _buffer;
}

} // namespace Platform
