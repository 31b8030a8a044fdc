#include "platform/audio/AudioDevice.h"

#include "platform/base/Log.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdlib>

namespace Platform
{

AudioDevice& AudioDevice::Get()
{
    // Never destroyed: clips and sources held by other statics may still ask for it at exit.
    static AudioDevice* device = new AudioDevice();
    return *device;
}

bool AudioDevice::Available()
{
    if (_context != nullptr)
        return true;
    if (_tried)
        return false;
    _tried = true;
    _everTried = true;

    _device = alcOpenDevice(nullptr);
    if (_device == nullptr)
    {
        Log::Debug("audio: no output device, running silently");
        return false;
    }
    _context = alcCreateContext(_device, nullptr);
    if (_context == nullptr || alcMakeContextCurrent(_context) == ALC_FALSE)
    {
        Log::Debug("audio: cannot start the output device, running silently");
        if (_context != nullptr)
            alcDestroyContext(_context);
        alcCloseDevice(_device);
        _context = nullptr;
        _device = nullptr;
        return false;
    }
    // Closed at exit so that OpenAL ends cleanly; that runs before the static caches of clips
    // go, which then find no device and leave the buffers to it.
    static bool closeAtExit = [] { return std::atexit([] { AudioDevice::Get().Close(); }) == 0; }();
    (void)closeAtExit;
    const ALCchar* name = alcGetString(_device, ALC_DEVICE_SPECIFIER);
    _name = name != nullptr ? name : "";
    ++_generation;
    return true;
}

void AudioDevice::Close()
{
    if (_context != nullptr)
    {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(_context);
        alcCloseDevice(_device);
    }
    _context = nullptr;
    _device = nullptr;
    _tried = false;
}

AudioDevice::~AudioDevice()
{
    Close();
}

} // namespace Platform
