#pragma once

namespace Platform
{
class Scene;
class SceneObject;
} // namespace Platform

namespace QEL
{

class QELApplause;
class QELAudioManager;
class QELPlayArea;

// The game's scene, as a scene editor would hold it: the canvas with its sky, the audio manager
// with its cues and the music through the mixer, the effects manager with its four effects, the
// applause, and the conversation screen (spawner, floating-blocks board and play area on one
// object). The values chosen for it are the constants below and in BoardTemplates.
class GameScene
{
public:
    struct Parts
    {
        Platform::SceneObject* canvas = nullptr;
        QELPlayArea* playArea = nullptr;
        QELAudioManager* audio = nullptr;
        QELApplause* applause = nullptr;
    };

    // The cues a little under full scale, so that a tap over the music does not clip.
    static constexpr float CueVolume = 0.8f;
    // A pale sky: the picture cards and the coloured slots stand out on it in daylight.
    static constexpr float SkyR = 0.85f, SkyG = 0.93f, SkyB = 0.98f;

    // Builds everything in `scene` (the clips from the engine's resources); the music starts at
    // the first hand-over of a conversation.
    static Parts Build(Platform::Scene& scene);
};

} // namespace QEL
