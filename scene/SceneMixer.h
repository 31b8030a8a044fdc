#pragma once

#include "platform/audio/AudioMixer.h"
#include "platform/core/Component.h"

namespace QEL
{

// Holds the game scene's audio mixer for as long as the scene lives; the music source plays
// through it and the audio manager sets its "MusicVolume" and "MusicPitch".
class SceneMixer : public Platform::Component
{
public:
    Platform::AudioMixer mixer;
};

} // namespace QEL
