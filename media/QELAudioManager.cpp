#include "media/QELAudioManager.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"

namespace QEL
{

void QELAudioManager::Awake()
{
    GetEngine().ProvideService<QELAudioManager>(*this);
    MusicUnFade();
}

// The waiting task ends with the flag, whether the object was deactivated (which stops its routines)
// or only this component disabled (which does not): a later fade must neither be dropped because of
// a wait that will never end, nor have a stale task restore the music in the middle of it.
void QELAudioManager::OnDisable()
{
    StopAllRoutines();
    isRoutineExecuting = false;
}

void QELAudioManager::OnDestroy()
{
    GetEngine().WithdrawService<QELAudioManager>(*this);
}

void QELAudioManager::Cue(const std::shared_ptr<Platform::AudioClip>& clip, float volumeScale)
{
    if (_sound != nullptr && clip)
        _sound->PlayOneShot(clip, volumeScale);
}

// The volume stays on the source for the cues after it.
void QELAudioManager::CueAtVolume(const std::shared_ptr<Platform::AudioClip>& clip, float sourceVolume)
{
    if (_sound != nullptr)
        _sound->SetVolume(sourceVolume);
    Cue(clip);
}

void QELAudioManager::Tap()
{
    Cue(_tap);
}

void QELAudioManager::Turn()
{
    Cue(_turn);
}

void QELAudioManager::MatchOK()
{
    Cue(_matchOk, 0.05f);
}

void QELAudioManager::Oops()
{
    CueAtVolume(_oops, 0.4f);
}

void QELAudioManager::WaterPush()
{
    CueAtVolume(_waterPush, 0.15f);
}

void QELAudioManager::WoodTap()
{
    CueAtVolume(_woodTap, 0.5f);
}

void QELAudioManager::CardTap()
{
    Cue(_cardTap);
}

void QELAudioManager::LevelEnd()
{
    Cue(_levelEnd);
}

void QELAudioManager::PlayPositive(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= _positives.size())
    {
        Platform::Log::Warning("PlayPositive: no positive cue " + std::to_string(index) + " (there are " +
                               std::to_string(_positives.size()) + ")");
        return;
    }
    Cue(_positives[static_cast<size_t>(index)]);
}

void QELAudioManager::Punch()
{
    CueAtVolume(_punch, 0.4f);
}

void QELAudioManager::MusicStart()
{
    if (_music != nullptr)
        _music->Play();
}

void QELAudioManager::MusicStop()
{
    if (_music != nullptr)
        _music->Stop();
}

void QELAudioManager::SetMix(float volumeDb, float pitch)
{
    if (_mixer == nullptr)
        return;
    _mixer->SetFloat("MusicVolume", volumeDb);
    _mixer->SetFloat("MusicPitch", pitch);
}

void QELAudioManager::MusicFade(float time)
{
    SetMix(FadedVolumeDb, FadedPitch);
    StartRoutine(ExecuteAfterTime(time, [this] { MusicUnFade(); }));
}

void QELAudioManager::MusicUnFade()
{
    SetMix(NormalVolumeDb, NormalPitch);
}

// Only one delayed task waits at a time: a second one while the first waits is dropped.
Platform::Routine QELAudioManager::ExecuteAfterTime(float time, std::function<void()> task)
{
    if (isRoutineExecuting)
        co_return;
    isRoutineExecuting = true;
    co_await Wait(time);
    task();
    isRoutineExecuting = false;
}

} // namespace QEL
