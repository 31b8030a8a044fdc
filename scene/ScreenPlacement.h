#pragma once

#include "platform/core/Component.h"

#include <functional>

namespace Platform
{
class Screen;
} // namespace Platform

namespace QEL
{

// Places its object from the screen's size when it is added and again whenever the screen changes
// size: for the scene's plain objects (the sky, the labels) that no component of their own lays out.
class ScreenPlacement : public Platform::Component
{
public:
    using Place = std::function<void(Platform::SceneObject& object, const Platform::Screen& screen)>;
    explicit ScreenPlacement(Place place) : _place(std::move(place)) {}

protected:
    void Awake() override { Apply(); }
    void OnScreenResized() override { Apply(); }

private:
    void Apply();

    Place _place;
};

} // namespace QEL
