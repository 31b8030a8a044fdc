#include "platform/audio/AudioDevice.h"

#include "platform/base/Log.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdlib>

namespace Platform
{

struct AudioDevice::Native
{
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

AudioDevice::AudioDevice() = default;

AudioDevice& AudioDevice::Get()
{
    // Never destroyed: clips and sources held by other statics may still ask for it at exit.
    static AudioDevice* device = new AudioDevice();
    return *device;
}

bool AudioDevice::Available()
{
    if (_native != nullptr)
        return true;
    if (_tried)
        return false;
    _tried = true;
    _everTried = true;

    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr)
    {
        Log::Debug("audio: no output device, running silently");
        return false;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE)
    {
        Log::Debug("audio: cannot start the output device, running silently");
        if (context != nullptr)
            alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    _native = std::make_unique<Native>(Native{device, context});
    // Closed at exit so that OpenAL ends cleanly; that runs before the static caches of clips
    // go, which then find no device and leave the buffers to it.
    static bool closeAtExit = [] { return std::atexit([] { AudioDevice::Get().Close(); }) == 0; }();
    (void)closeAtExit;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    _name = name != nullptr ? name : "";
    ++_generation;
    return true;
}

void AudioDevice::Close()
{
    if (_native != nullptr)
    {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(_native->context);
        alcCloseDevice(_native->device);
    }
    _native = nullptr;
    _tried = false;
}

AudioDevice::~AudioDevice()
{
    Close();
}

} // namespace Platform
