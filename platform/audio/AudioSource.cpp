#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"

#include <AL/al.h>

#include <algorithm>
#include <array>

namespace Platform
{

namespace
{

// More voices than this at once would only be noise; the oldest one-shot gives way.
constexpr std::size_t kMaxOneShots = 16;

// A streamed clip is decoded this far ahead of what is heard: enough to ride out a frame that the
// game thread spends waiting (picture downloads) without a gap.
constexpr int kStreamBuffers = 4;
constexpr float kStreamBufferSeconds = 0.5f;

bool SourcePlaying(unsigned source)
{
    if (source == 0)
        return false;
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

} // namespace

struct AudioSource::Stream
{
    std::shared_ptr<AudioClip> clip;
    std::unique_ptr<AudioDecoder> decoder;
    std::array<unsigned, kStreamBuffers> buffers{}; // OpenAL buffer names, made with the stream
    std::vector<std::int16_t> piece;                // the samples of one buffer
    bool playing = false;                           // between Play() and Stop() or the end
    bool ended = false;                             // every frame of an unlooped clip is queued
};

AudioSource::AudioSource() = default;

AudioSource::~AudioSource()
{
    ReleaseAll();
    if (_mixer != nullptr)
        _mixer->Detach(this);
}

void AudioSource::SetLoop(bool loop)
{
    _loop = loop;
    if (_stream != nullptr && _stream->playing)
    {
        // The stream loops itself; one that has queued its last piece goes on from the start.
        if (_loop)
            _stream->ended = false;
        return;
    }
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
        _stream = nullptr;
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
    if (_clip->Streamed())
    {
        PlayStreamed();
        return;
    }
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
    if (_stream != nullptr)
        _stream->playing = false;
    _main.clip = _clip;
    ApplyTo(_main);
    alSourcePlay(_main.source);
}

void AudioSource::PlayStreamed()
{
    if (_main.source == 0)
        _main.source = NewSource();
    if (_main.source == 0)
        return;
    alSourceStop(_main.source);
    alSourcei(_main.source, AL_BUFFER, 0); // empties the queue
    // The stream loops itself, so that the queue runs on across the clip's end.
    alSourcei(_main.source, AL_LOOPING, AL_FALSE);
    _main.clip = _clip;

    if (_stream == nullptr)
    {
        auto stream = std::make_unique<Stream>();
        alGetError();
        alGenBuffers(kStreamBuffers, stream->buffers.data());
        if (alGetError() != AL_NO_ERROR)
            return;
        _stream = std::move(stream);
    }
    if (_stream->clip != _clip || _stream->decoder == nullptr || !_stream->decoder->Rewind())
    {
        _stream->clip = _clip;
        _stream->decoder = _clip->OpenStream();
    }
    _stream->playing = false;
    _stream->ended = false;
    if (_stream->decoder == nullptr)
        return;
    int queued = 0;
    for (unsigned buffer : _stream->buffers)
    {
        if (!Fill(buffer))
            break;
        alSourceQueueBuffers(_main.source, 1, &buffer);
        ++queued;
    }
    if (queued == 0)
        return;
    _stream->playing = true;
    ApplyTo(_main);
    alSourcePlay(_main.source);
}

bool AudioSource::Fill(unsigned buffer)
{
    Stream& stream = *_stream;
    const int channels = stream.clip->Channels();
    const auto frames =
        static_cast<std::int64_t>(kStreamBufferSeconds * static_cast<float>(stream.clip->SampleRate()));
    stream.piece.resize(static_cast<std::size_t>(frames * channels));
    std::int64_t filled = 0;
    bool rewound = false;
    while (filled < frames && !stream.ended)
    {
        std::int64_t read = stream.decoder->Read(stream.piece.data() + filled * channels, frames - filled);
        filled += read;
        if (read > 0)
            rewound = false;
        else if (_loop && !rewound && stream.decoder->Rewind())
            rewound = true; // a clip that yields nothing right after a rewind would loop for ever
        else
            stream.ended = true;
    }
    if (filled == 0)
        return false;
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, stream.piece.data(),
                 static_cast<ALsizei>(filled * channels * static_cast<std::int64_t>(sizeof(std::int16_t))),
                 stream.clip->SampleRate());
    return true;
}

void AudioSource::Feed()
{
    // The state before the count: a source seen stopped has nothing more to play through, while
    // one that stops after this look is seen next frame (restarting it now would repeat buffers).
    const bool wasPlaying = SourcePlaying(_main.source);
    ALint processed = 0;
    alGetSourcei(_main.source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(_main.source, 1, &buffer);
        if (Fill(buffer))
            alSourceQueueBuffers(_main.source, 1, &buffer);
    }
    ALint queued = 0;
    alGetSourcei(_main.source, AL_BUFFERS_QUEUED, &queued);
    if (queued == 0)
    {
        _stream->playing = false; // the clip has played to its end
        return;
    }
    // A queue that ran dry while the game thread was held up stops the source: go on.
    if (!wasPlaying)
        alSourcePlay(_main.source);
}

void AudioSource::Update()
{
    if (_stream != nullptr && _stream->playing && Live())
        Feed();
}

void AudioSource::Stop()
{
    if (_stream != nullptr)
        _stream->playing = false;
    if (!Live())
        return;
    if (_main.source != 0)
        alSourceStop(_main.source);
    for (const Voice& voice : _oneShots)
        alSourceStop(voice.source);
}

bool AudioSource::IsPlaying() const
{
    // A stream whose queue ran dry for a moment still plays: the next frame starts it again.
    return Live() && (SourcePlaying(_main.source) || (_stream != nullptr && _stream->playing));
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
        // After the sources: a buffer still queued on one cannot be deleted.
        if (_stream != nullptr)
            alDeleteBuffers(kStreamBuffers, _stream->buffers.data());
    }
    _main = Voice{};
    _oneShots.clear();
    _stream = nullptr;
}

} // namespace Platform
