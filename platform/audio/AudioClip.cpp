/*
 * Turns a sound file or a block of samples into an OpenAL buffer that is made on demand and
 * remembered with the device generation it belongs to. Loading keeps only the path and format, so
 * Buffer() later goes back to the file through OpenStream(), which checks that the format still
 * matches. The decoded samples outlive the buffer, so a reopened device needs a new upload but no
 * second decode.
 */
#include "platform/audio/AudioClip.h"

#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioDevice.h"
#include "platform/base/Log.h"

#include <AL/al.h>

#include <filesystem>

namespace Platform
{

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, float streamFrom)
{
    std::unique_ptr<AudioDecoder> decoder = AudioDecoder::Open(path);
    if (decoder == nullptr)
        return nullptr;
    // Length is frames over rate: 352800 frames at 44100 Hz give 8 seconds, which meets the
    // default limit and is streamed.
    float seconds = static_cast<float>(decoder->Frames()) / static_cast<float>(decoder->SampleRate());
    return std::shared_ptr<AudioClip>(new AudioClip(path, decoder->Channels(), decoder->SampleRate(),
                                                    decoder->Frames(), seconds >= streamFrom,
                                                    std::filesystem::path(path).stem().string()));
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<std::int16_t> samples, int channels,
                                                  int sampleRate, std::string name)
{
    return std::make_shared<AudioClip>(std::move(samples), channels, sampleRate, std::move(name));
}

// The frame count is taken from the member, since the parameter has already been moved from; 6
// stereo samples make 3 frames. `channels` must not be 0.
AudioClip::AudioClip(std::vector<std::int16_t> samples, int channels, int sampleRate, std::string name)
    : _samples(std::move(samples)), _decoded(true), _channels(channels), _sampleRate(sampleRate),
      _frames(static_cast<std::int64_t>(_samples.size()) / channels), _name(std::move(name))
{
}

AudioClip::AudioClip(std::string path, int channels, int sampleRate, std::int64_t frames, bool streamed,
                     std::string name)
    : _path(std::move(path)), _channels(channels), _sampleRate(sampleRate), _frames(frames),
      _streamed(streamed), _name(std::move(name))
{
}

AudioClip::~AudioClip()
{
    // A buffer name from an older generation died with its device, and the same number may now
    // belong to another clip, so it is deleted only on the device that made it.
    AudioDevice& device = AudioDevice::Get();
    if (_buffer != 0 && device.IsOpen() && device.Generation() == _generation)
        alDeleteBuffers(1, &_buffer);
}

float AudioClip::Length() const
{
    return static_cast<float>(_frames) / static_cast<float>(_sampleRate);
}

std::unique_ptr<AudioDecoder> AudioClip::OpenStream() const
{
    if (_path.empty())
        return nullptr;
    std::unique_ptr<AudioDecoder> decoder = AudioDecoder::Open(_path);
    // The file may have been replaced since it was loaded: the voice is set up for this format.
    if (decoder != nullptr && (decoder->Channels() != _channels || decoder->SampleRate() != _sampleRate))
    {
        Log::Warning("audio: " + _path + " changed its format since it was loaded");
        return nullptr;
    }
    return decoder;
}

unsigned AudioClip::Buffer() const
{
    AudioDevice& device = AudioDevice::Get();
    if (_streamed || !device.Available())
        return 0;
    if (_buffer != 0 && _generation == device.Generation())
        return _buffer;

    if (!_decoded)
    {
        // Set before the attempt, so a file that fails to decode is not opened again at every
        // play.
        _decoded = true;
        std::unique_ptr<AudioDecoder> decoder = OpenStream();
        if (decoder != nullptr)
        {
            _samples.resize(static_cast<std::size_t>(_frames) * static_cast<std::size_t>(_channels));
            std::int64_t read = decoder->Read(_samples.data(), _frames);
            // Keeps only the frames really read, so no silent tail is uploaded when the file
            // yields fewer than its header promised.
            _samples.resize(static_cast<std::size_t>(read) * static_cast<std::size_t>(_channels));
        }
    }
    _buffer = 0;
    _generation = device.Generation();
    if (_samples.empty())
        return 0;
    ALuint buffer = 0;
    // Clears any earlier error, so the check below reports only these calls. After a failure
    // `_buffer` stays 0 and the next call tries the upload again.
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, _channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, _samples.data(),
                 static_cast<ALsizei>(_samples.size() * sizeof(std::int16_t)), _sampleRate);
    if (alGetError() != AL_NO_ERROR)
    {
        Log::Warning("audio: cannot upload clip " + _name);
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    _buffer = buffer;
    return _buffer;
}

} // namespace Platform
