#include "platform/graphics/Resources.h"

#include "platform/audio/AudioClip.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/Sprite.h"

#include <filesystem>

namespace Platform
{

void Resources::SetRoot(std::string folder)
{
    Unload();
    _root = std::move(folder);
}

const std::string& Resources::Root()
{
    if (_root.empty())
        _root = QEL_ASSETS_DIR;
    return _root;
}

std::shared_ptr<Sprite> Resources::LoadSprite(const std::string& path)
{
    if (auto it = _sprites.find(path); it != _sprites.end())
        return it->second;
    std::shared_ptr<Sprite> sprite;
    std::filesystem::path file = std::filesystem::path(Root()) / (path + ".png");
    if (std::filesystem::is_regular_file(file))
        sprite = Sprite::Create(Picture::Load(file.string()));
    // A missing picture is remembered too: asking again gives the same answer without a disk look-up.
    _sprites.emplace(path, sprite);
    return sprite;
}

std::shared_ptr<AudioClip> Resources::LoadAudioClip(const std::string& path)
{
    if (auto it = _clips.find(path); it != _clips.end())
        return it->second;
    std::shared_ptr<AudioClip> clip;
    for (const char* extension : {".wav", ".ogg"})
    {
        std::filesystem::path file = std::filesystem::path(Root()) / (path + extension);
        if (std::filesystem::is_regular_file(file))
        {
            clip = AudioClip::Load(file.string());
            break;
        }
    }
    _clips.emplace(path, clip);
    return clip;
}

std::string Resources::FontPath()
{
    return (std::filesystem::path(Root()) / "fonts" / "DejaVuSans.ttf").string();
}

void Resources::Unload()
{
    _sprites.clear();
    _clips.clear();
}

} // namespace Platform
