#pragma once

#include <map>
#include <memory>
#include <string>

namespace Platform
{

class AudioClip;
class Sprite;

// The app's built-in resources under one folder (assets/ in the source tree unless the shell sets
// another): "Icons/refresh" is the picture assets/Icons/refresh.png. Loaded resources are kept
// and shared, so every button with the same icon shows the same sprite.
class Resources
{
public:
    static void SetRoot(std::string folder);
    static const std::string& Root();

    // nullptr when there is no picture under that path.
    static std::shared_ptr<Sprite> LoadSprite(const std::string& path);
    // "sounds/tap" reads sounds/tap.wav, else sounds/tap.ogg; nullptr when neither is a sound.
    static std::shared_ptr<AudioClip> LoadAudioClip(const std::string& path);
    // The shipped font file.
    static std::string FontPath();

    // Drops what was kept, for tests that change the root.
    static void Unload();

private:
    static inline std::string _root;
    static inline std::map<std::string, std::shared_ptr<Sprite>> _sprites;
    static inline std::map<std::string, std::shared_ptr<AudioClip>> _clips;
};

} // namespace Platform
