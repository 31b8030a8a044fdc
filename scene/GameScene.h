#pragma once

namespace Platform
{
class Resources;
class Scene;
class SceneObject;
} // namespace Platform

namespace QEL
{

class QELApplause;
class QELAudioManager;
class QELGameManager;
class QELKeyFocus;
class QELSessionRecorder;
class QELPlayArea;
class QELScratch;

// The game's scene, as a scene editor would hold it: the canvas with its sky, the audio manager
// with its cues and the music through the mixer, the effects manager with its four effects, the
// applause, the conversation screen (spawner, floating-blocks board and play area on one object),
// the loading label, the content-message label, the scratch reward, the focus ring of key and
// switch play and the game manager that drives them. The values chosen for it are the constants below, in
// BoardTemplates and in FlowTemplates. The shell's LoadingProgress adds the progress bar while pictures
// download.
class GameScene
{
public:
    struct Parts
    {
        Platform::SceneObject* canvas = nullptr;
        QELPlayArea* playArea = nullptr;
        QELAudioManager* audio = nullptr;
        QELApplause* applause = nullptr;
        QELGameManager* manager = nullptr;
        QELScratch* scratch = nullptr;
        QELKeyFocus* focus = nullptr;
        QELSessionRecorder* recorder = nullptr; // keeps each conversation played in PROFILE_DIR/logs/
    };

    // The cues a little under full scale, so that a tap over the music does not clip.
    static constexpr float CueVolume = 0.8f;
    // A pale sky: the picture cards and the coloured slots stand out on it in daylight.
    static constexpr float SkyR = 0.85f, SkyG = 0.93f, SkyB = 0.98f;
    // The loading label: large enough to read from arm's length on a tablet held in the lap.
    static constexpr float LoadingFontSize = 56.0f; // pixels
    // The content message sits in the top band between the two corner buttons, where the board
    // never puts a card: this share of the screen's width, this many pixels high, this far below
    // the top edge (its centre).
    static constexpr float MessageWidthShare = 0.7f;
    static constexpr float MessageHeight = 120.0f; // pixels
    static constexpr float MessageFromTop = 90.0f; // pixels
    // The reward is offered unless the host turns it off.
    static constexpr bool OfferReward = true;

    // Builds everything in `scene` (the clips from the engine's resources); the music starts at
    // the first hand-over of a conversation.
    static Parts Build(Platform::Scene& scene);
    // Gives the audio manager every cue the game plays, from the built-in resources.
    static void LoadCues(QELAudioManager& audio, Platform::Resources& resources);
};

} // namespace QEL
