#pragma once

#include "platform/base/EngineService.h"

#include <map>
#include <memory>
#include <string>

namespace Platform
{

class AudioClip;
class Engine;
class Sprite;

// The app's built-in resources of one engine, under one folder (assets/ in the source tree unless
// the shell sets another): "Icons/refresh" is the picture assets/Icons/refresh.png. Loaded
// resources are kept and shared, so every button with the same icon shows the same sprite.
// Reached as engine.GetService<Resources>().
class Resources : public EngineService
{
public:
    explicit Resources(Engine&) {}

    // Changing the folder drops what was kept from the old one.
    void SetRoot(std::string folder);
    const std::string& Root() const { return _root; }

    // nullptr when there is no picture under that path.
    std::shared_ptr<Sprite> LoadSprite(const std::string& path);
    // "sounds/tap" reads sounds/tap.wav, else sounds/tap.ogg; nullptr when neither is a sound.
    std::shared_ptr<AudioClip> LoadAudioClip(const std::string& path);
    // The font file under the root.
    std::string FontPath() const;

    // The folder shipped with the app.
    static std::string DefaultRoot();
    // The font file under a resources folder.
    static std::string FontPathIn(const std::string& root);

private:
    std::string _root = DefaultRoot();
    std::map<std::string, std::shared_ptr<Sprite>> _sprites; // a missing picture is kept as nullptr
    std::map<std::string, std::shared_ptr<AudioClip>> _clips;
};

} // namespace Platform
