#pragma once

#include <memory>
#include <string>

namespace Platform
{

// The one OpenAL output device and its context, opened on first use. Without a sound card the
// open fails once, logs one line, and every source stays silent; the game runs on regardless.
// Close() ends the device (a wave-file recording is then complete); the next use opens it again,
// and clips and sources re-create their OpenAL objects by watching Generation(). In a web page the
// device is not opened before the user's first gesture (the browser would keep it suspended).
class AudioDevice
{
public:
    static AudioDevice& Get();

    // Opens the device if that has not been tried since the last Close(); true when sound plays.
    bool Available();
    bool IsOpen() const { return _native != nullptr; }
    void Close();

    // Grows by one at every successful open: OpenAL names made under an older one are gone.
    unsigned Generation() const { return _generation; }
    const std::string& Name() const { return _name; }
    // OpenAL reads its configuration once per process, at the first open: a test that needs
    // another backend can only choose it before then.
    bool EverTried() const { return _everTried; }

    ~AudioDevice();

private:
    AudioDevice();

    struct Native; // the OpenAL device and context

    std::unique_ptr<Native> _native; // set while the device is open
    bool _tried = false;
    bool _everTried = false;
    unsigned _generation = 0;
    std::string _name;
};

} // namespace Platform
