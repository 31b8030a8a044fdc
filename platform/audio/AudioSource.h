#pragma once

#include "platform/core/Component.h"

#include <memory>
#include <vector>

namespace Platform
{

class AudioClip;
class AudioMixer;

// Plays clips on its scene object: one clip at a time through Play()/Stop() (looping or not), and
// any number of overlapping one-shots. Every voice plays at volume x its own scale x the output
// mixer's gain, at the mixer's pitch. Sources are listener-relative: the game's sound has no place.
// A streamed clip (AudioClip::Streamed) played with Play() is decoded a little ahead of what is
// heard, topped up at every frame; a looping one goes on from its start without a gap. One-shots
// play clips whole. With no audio device every call is accepted and nothing sounds.
class AudioSource : public Component
{
public:
    AudioSource();
    ~AudioSource() override;

    void SetClip(std::shared_ptr<AudioClip> clip) { _clip = std::move(clip); }
    const std::shared_ptr<AudioClip>& Clip() const { return _clip; }
    void SetLoop(bool loop);
    bool Loop() const { return _loop; }
    // Linear, 0..1; also changes the voices already playing.
    void SetVolume(float volume);
    float Volume() const { return _volume; }
    // Starts the clip when the object is first enabled.
    bool playOnAwake = false;

    // The mixer group this source plays through; nullptr for none (gain 1, pitch 1). Not owned.
    void SetOutput(AudioMixer* mixer);
    AudioMixer* Output() const { return _mixer; }

    void Play();
    void Stop(); // stops the clip and every one-shot
    bool IsPlaying() const;
    // Plays a clip once over whatever is playing, at volume x volumeScale.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
    int PlayingOneShots() const;

    // Re-applies gain and pitch to every voice; the mixer calls it when a parameter changes.
    void ApplyMix();

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Voice
    {
        unsigned source = 0;             // OpenAL source name
        float scale = 1.0f;              // one-shot volume scale
        std::shared_ptr<AudioClip> clip; // kept alive while it plays
    };

    struct Stream; // the decoder and buffer queue of a streamed clip

    // Opens the device if need be (Play, PlayOneShot); true when sound can play.
    bool DeviceCurrent();
    // The device is open and our OpenAL names belong to it; never opens it.
    bool Live() const;
    unsigned NewSource();
    void ApplyTo(const Voice& voice) const;
    void ReleaseAll();
    void PlayStreamed();
    // Refills the buffers that have played and queues them again; restarts after a starved queue.
    void Feed();
    // Decodes the next piece into one buffer; false when the clip has ended.
    bool Fill(unsigned buffer);

    std::shared_ptr<AudioClip> _clip;
    bool _loop = false;
    float _volume = 1.0f;
    bool _started = false;
    AudioMixer* _mixer = nullptr;
    Voice _main;
    std::vector<Voice> _oneShots;
    std::unique_ptr<Stream> _stream; // while a streamed clip plays on _main
    unsigned _generation = 0;        // device generation of the OpenAL names above
};

} // namespace Platform
