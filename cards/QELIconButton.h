#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec2.h"

#include <string>

namespace Platform
{
class Button;
class SceneObject;
} // namespace Platform

namespace QEL
{

// A square button showing a picture of the app's built-in resources: the play area's refresh, back
// and settings buttons. Its template sets `_icon`, the object with the Button and the Image.
class QELIconButton : public Platform::Component
{
public:
    // The button on `_icon`, to which callers add click listeners.
    Platform::Button* GetButton() const;
    // s is a resource path such as "Icons/refresh"; a path without a picture leaves no icon.
    void SetIcon(const std::string& s);
    // pos is a world position.
    void SetPosition(Platform::Vec2 pos);

    Platform::SceneObject* _icon = nullptr; // not owned: this object or one of its children

protected:
    void OnEnable() override;

private:
    bool _wasEnabled = false;
};

} // namespace QEL
