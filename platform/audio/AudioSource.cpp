#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"

#include <AL/al.h>

#include <algorithm>

namespace Platform
{

namespace
{

// More voices than this at once would only be noise; the oldest one-shot gives way.
constexpr std::size_t kMaxOneShots = 16;

bool SourcePlaying(unsigned source)
{
    if (source == 0)
        return false;
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

} // namespace

AudioSource::~AudioSource()
{
    ReleaseAll();
    if (_mixer != nullptr)
        _mixer->Detach(this);
}

void AudioSource::SetLoop(bool loop)
{
    _loop = loop;
    if (_main.source != 0 && Live())
        alSourcei(_main.source, AL_LOOPING, _loop ? AL_TRUE : AL_FALSE);
}

void AudioSource::SetVolume(float volume)
{
    _volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyMix();
}

void AudioSource::SetOutput(AudioMixer* mixer)
{
    if (_mixer == mixer)
        return;
    if (_mixer != nullptr)
        _mixer->Detach(this);
    _mixer = mixer;
    if (_mixer != nullptr)
        _mixer->Attach(this);
    ApplyMix();
}

bool AudioSource::DeviceCurrent()
{
    AudioDevice& device = AudioDevice::Get();
    if (!device.Available())
        return false;
    // A device that closed and opened again took our OpenAL names with it.
    if (_generation != device.Generation())
    {
        _main.source = 0;
        _oneShots.clear();
        _generation = device.Generation();
    }
    return true;
}

bool AudioSource::Live() const
{
    const AudioDevice& device = AudioDevice::Get();
    return device.IsOpen() && device.Generation() == _generation;
}

unsigned AudioSource::NewSource()
{
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
        return 0;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    return source;
}

void AudioSource::Play()
{
    if (!DeviceCurrent() || _clip == nullptr)
        return;
    unsigned buffer = _clip->Buffer();
    if (buffer == 0)
        return;
    if (_main.source == 0)
        _main.source = NewSource();
    if (_main.source == 0)
        return;
    alSourceStop(_main.source);
    alSourcei(_main.source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(_main.source, AL_LOOPING, _loop ? AL_TRUE : AL_FALSE);
    _main.clip = _clip;
    ApplyTo(_main);
    alSourcePlay(_main.source);
}

void AudioSource::Stop()
{
    if (!Live())
        return;
    if (_main.source != 0)
        alSourceStop(_main.source);
    for (const Voice& voice : _oneShots)
        alSourceStop(voice.source);
}

bool AudioSource::IsPlaying() const
{
    return Live() && SourcePlaying(_main.source);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale)
{
    if (!DeviceCurrent() || clip == nullptr)
        return;
    unsigned buffer = clip->Buffer();
    if (buffer == 0)
        return;

    // Reuse a finished voice; past the cap the oldest is cut off.
    auto free = std::find_if(_oneShots.begin(), _oneShots.end(),
                             [](const Voice& v) { return !SourcePlaying(v.source); });
    if (free == _oneShots.end())
    {
        if (_oneShots.size() < kMaxOneShots)
        {
            unsigned source = NewSource();
            if (source == 0)
                return;
            free = _oneShots.insert(_oneShots.end(), Voice{source, 1.0f, nullptr});
        }
        else
        {
            Voice oldest = _oneShots.front();
            _oneShots.erase(_oneShots.begin());
            free = _oneShots.insert(_oneShots.end(), oldest);
        }
    }
    else
    {
        // Keep the list in start order, so the front is always the oldest voice.
        Voice voice = *free;
        _oneShots.erase(free);
        free = _oneShots.insert(_oneShots.end(), voice);
    }
    alSourceStop(free->source);
    alSourcei(free->source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(free->source, AL_LOOPING, AL_FALSE);
    free->scale = std::max(volumeScale, 0.0f);
    free->clip = clip;
    ApplyTo(*free);
    alSourcePlay(free->source);
}

int AudioSource::PlayingOneShots() const
{
    if (!Live())
        return 0;
    return static_cast<int>(std::count_if(_oneShots.begin(), _oneShots.end(),
                                          [](const Voice& v) { return SourcePlaying(v.source); }));
}

void AudioSource::ApplyTo(const Voice& voice) const
{
    float gain = _volume * voice.scale * (_mixer != nullptr ? _mixer->Gain() : 1.0f);
    float pitch = _mixer != nullptr ? _mixer->Pitch() : 1.0f;
    alSourcef(voice.source, AL_GAIN, gain);
    // OpenAL takes no pitch of 0; the smallest positive one is as near to a stop as it goes.
    alSourcef(voice.source, AL_PITCH, std::max(pitch, 1e-3f));
}

void AudioSource::ApplyMix()
{
    if (!Live())
        return;
    if (_main.source != 0)
        ApplyTo(_main);
    for (const Voice& voice : _oneShots)
        ApplyTo(voice);
}

void AudioSource::OnEnable()
{
    if (playOnAwake && !_started)
        Play();
    _started = true;
}

void AudioSource::OnDisable()
{
    Stop();
}

void AudioSource::OnDestroy()
{
    ReleaseAll();
}

void AudioSource::ReleaseAll()
{
    if (Live())
    {
        if (_main.source != 0)
            alDeleteSources(1, &_main.source);
        for (Voice& voice : _oneShots)
            alDeleteSources(1, &voice.source);
    }
    _main = Voice{};
    _oneShots.clear();
}

} // namespace Platform
