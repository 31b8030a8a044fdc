/*
 * Turns short relative paths into shared sprites and sounds: each load looks in its own map first
 * and goes to the disk only on a miss, then stores the outcome, null included.
 */
#include "platform/graphics/Resources.h"

#include "platform/audio/AudioClip.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/Sprite.h"

#include <filesystem>

namespace Platform
{

void Resources::SetRoot(std::string folder)
{
    // Keys leave out the root, so entries kept past this point would answer with the old folder's
    // files.
    _sprites.clear();
    _clips.clear();
    _root = std::move(folder);
}

std::shared_ptr<Sprite> Resources::LoadSprite(const std::string& path)
{
    if (auto it = _sprites.find(path); it != _sprites.end())
        return it->second;
    std::shared_ptr<Sprite> sprite;
    std::filesystem::path file = std::filesystem::path(_root) / (path + ".png");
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
    // The first extension with a regular file decides: where tap.wav exists, tap.ogg is not
    // opened.
    for (const char* extension : {".wav", ".ogg"})
    {
        std::filesystem::path file = std::filesystem::path(_root) / (path + extension);
        if (std::filesystem::is_regular_file(file))
        {
            clip = AudioClip::Load(file.string());
            break;
        }
    }
    // A null clip is stored too, so a sound file added later is found only after SetRoot() empties
    // the map.
    _clips.emplace(path, clip);
    return clip;
}

std::string Resources::FontPath() const
{
    return FontPathIn(_root);
}

std::string Resources::DefaultRoot()
{
    return QEL_ASSETS_DIR;
}

// Needs no instance, which lets Renderer::Create() pass DefaultRoot(); whether the file exists is
// not checked here.
std::string Resources::FontPathIn(const std::string& root)
{
    return (std::filesystem::path(root) / "fonts" / "DejaVuSans.ttf").string();
}

} // namespace Platform
