#pragma once

#include "platform/core/Scene.h"

namespace Platform
{
class Engine;
class SceneObject;
class Text;
} // namespace Platform

namespace QEL
{

// The loading label with a progress bar that the shell shows while the game waits for pictures. The
// wait runs inside a frame of the game, whose scene is then half way through its update: the label and
// bar are a scene of their own, the only thing the shell draws during the wait, and nothing of the
// game's scene is touched until the wait is over. It is the only loading label: the first wait puts
// away the scene's own "Loading" label for good, once the frame is done (the game hides that one
// itself once its first screen is up). Within one wait the counts never go back.
class LoadingProgress
{
public:
    explicit LoadingProgress(Platform::Engine& engine);

    // ready of total pictures; a Show after Hide starts a new wait. Laid out for the screen's size
    // at the time.
    void Show(int ready, int total);
    // Called between frames: ends the wait, if one is shown.
    void Hide();
    bool Showing() const;

    // What to draw during the wait, alone.
    const Platform::Scene& GetScene() const { return _scene; }
    Platform::Scene& GetScene() { return _scene; }

private:
    void Place();

    Platform::Engine& _engine;
    Platform::Scene _scene;
    Platform::SceneObject* _root = nullptr; // owned by _scene
    Platform::SceneObject* _label = nullptr;
    Platform::SceneObject* _bar = nullptr;
    Platform::SceneObject* _fill = nullptr;
    Platform::Text* _text = nullptr;
    int _ready = 0; // shown so far in this wait
    int _total = 0;
};

} // namespace QEL
