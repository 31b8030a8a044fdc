#include "platform/audio/AudioDevice.h"

#include "platform/base/Log.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdlib>
#include <dlfcn.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace Platform
{

struct AudioDevice::Native
{
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

namespace
{

// Without a sound card the audio libraries print a dozen lines of their own before anything useful:
// OpenAL Soft by its log level (left alone when the user has set one, to debug it) and the ALSA
// library through its error handler, which is reached the way OpenAL reaches the library, at run time.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietenTheAudioLibraries()
{
    ::setenv("ALSOFT_LOGLEVEL", "0", 0);
#ifndef __EMSCRIPTEN__ // a page's sound is the browser's: no ALSA there
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (alsa == nullptr)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler"));
    if (set != nullptr)
        set(&IgnoreAlsaError);
        // Kept loaded: the handler must stay in place while OpenAL uses the library.
#endif
}

#ifdef __EMSCRIPTEN__
// A browser lets a page's sound start only once the user has touched, clicked or pressed a key in it;
// a context made before that stays suspended and the browser warns at each attempt. The page keeps
// its own flag too, for browsers that do not tell.
// clang-format off
EM_JS(int, qel_audio_may_start, (), {
    const page = globalThis.qelPage;
    if (page && page.gestured) return 1;
    const activation = globalThis.navigator && navigator.userActivation;
    return activation && activation.hasBeenActive ? 1 : 0;
});
// clang-format on
#endif

} // namespace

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
#ifdef __EMSCRIPTEN__
    if (qel_audio_may_start() == 0)
        return false; // silent until the first gesture, then opened once
#endif
    _tried = true;
    _everTried = true;

    QuietenTheAudioLibraries();
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr)
    {
        Log::Warning("no sound device: playing silently");
        return false;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE)
    {
        Log::Warning("no sound device: playing silently (the device would not start)");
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
