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
// no frame of the game runs then, so the shell draws this over the last frame at each check.
class LoadingProgress
{
public:
    explicit LoadingProgress(Platform::Scene& scene);

    void Show(int ready, int total);
    void Hide();

private:
    Platform::SceneObject* _root = nullptr; // owned by the scene
    Platform::SceneObject* _fill = nullptr;
    Platform::Text* _label = nullptr;
    float _barWidth = 0.0f; // pixels
};

} // namespace QEL
