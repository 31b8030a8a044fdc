#pragma once

namespace Platform
{
class Image;
class Scene;
class SceneObject;
class Text;
} // namespace Platform

namespace QEL
{

// The loading label with a progress bar that the shell shows while the game waits for pictures:
// no frame of the game runs then, so the shell draws this over the last frame at each check. It is the
// only loading label: showing it puts away the scene's own "Loading" label for good (the game hides
// that one itself once its first screen is up). Within one wait the counts never go back.
class LoadingProgress
{
public:
    explicit LoadingProgress(Platform::Scene& scene);

    // ready of total pictures; a Show after Hide starts a new wait.
    void Show(int ready, int total);
    void Hide();

private:
    Platform::SceneObject* _root = nullptr; // owned by the scene
    Platform::SceneObject* _fill = nullptr;
    Platform::Text* _label = nullptr;
    float _barWidth = 0.0f; // pixels
    int _ready = 0;         // shown so far in this wait
    int _total = 0;
};

} // namespace QEL
