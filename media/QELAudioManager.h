#pragma once

#include "media/IQELMusic.h"
#include "platform/core/Component.h"

#include <functional>
#include <memory>
#include <vector>

namespace Platform
{
class AudioClip;
class AudioMixer;
class AudioSource;
} // namespace Platform

namespace QEL
{

// Plays the sound cues as one-shots on one source and the music on another, through a mixer whose
// "MusicVolume" (dB) and "MusicPitch" turn the music down and slower while the host speaks.
// The fields are the scene's settings; the game scene fills them before the component wakes. Once
// awake it is its engine's audio manager: GetEngine().FindService<QELAudioManager>().
class QELAudioManager : public Platform::Component, public IQELMusic
{
public:
    void Tap();
    void Turn();
    void MatchOK();
    void Oops();
    void WaterPush();
    void WoodTap();
    void CardTap();
    void LevelEnd();
    // An index outside the positives plays nothing (and is logged).
    void PlayPositive(int index);
    void Punch();

    void MusicStart() override;
    void MusicStop();
    // Fades the music now and brings it back after `time` seconds, unless a fade already waits.
    void MusicFade(float time);
    void MusicUnFade();

    Platform::AudioSource* _sound = nullptr; // not owned: components of the scene
    Platform::AudioSource* _music = nullptr;
    std::shared_ptr<Platform::AudioClip> _tap;
    std::shared_ptr<Platform::AudioClip> _waterPush;
    std::shared_ptr<Platform::AudioClip> _matchOk;
    std::shared_ptr<Platform::AudioClip> _oops;
    std::shared_ptr<Platform::AudioClip> _turn;
    std::shared_ptr<Platform::AudioClip> _woodTap;
    std::shared_ptr<Platform::AudioClip> _cardTap;
    std::shared_ptr<Platform::AudioClip> _levelEnd;
    std::shared_ptr<Platform::AudioClip> _punch;
    std::vector<std::shared_ptr<Platform::AudioClip>> _positives;
    Platform::AudioMixer* _mixer = nullptr; // not owned: the scene's mixer

    static constexpr float NormalVolumeDb = -8.4f;
    static constexpr float NormalPitch = 1.0f;
    static constexpr float FadedVolumeDb = -10.75f;
    static constexpr float FadedPitch = 0.75f;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Cue(const std::shared_ptr<Platform::AudioClip>& clip, float volumeScale = 1.0f);
    void CueAtVolume(const std::shared_ptr<Platform::AudioClip>& clip, float sourceVolume);
    void SetMix(float volumeDb, float pitch);
    Platform::Routine ExecuteAfterTime(float time, std::function<void()> task);

    bool isRoutineExecuting = false;
};

} // namespace QEL
