#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec2.h"

#include <functional>
#include <string>

namespace Platform
{
class Button;
class SceneObject;
} // namespace Platform

namespace QEL
{

class HoldRing;

// A square button showing a picture of the app's built-in resources: the play area's refresh, back
// and settings buttons. Its template sets `_icon`, the object with the Button and the Image. A
// button may be guarded: it acts only once a press on it has been held for `holdSeconds`, while a ring
// fills around it.
class QELIconButton : public Platform::Component
{
public:
    // The button on `_icon`, to which callers add click listeners.
    Platform::Button* GetButton() const;
    // s is a resource path such as "Icons/refresh"; a path without a picture leaves no icon.
    void SetIcon(const std::string& s);
    // pos is a world position.
    void SetPosition(Platform::Vec2 pos);
    // What the button does. With `hold` 0 a click does it (a key's click too); with `hold` seconds
    // only a press held on the button that long does it, once, and a shorter press or a click does
    // nothing. Set once, after SetIcon.
    void SetAction(std::function<void()> action, float hold);
    // How far the guarded press has come, 0..1; 0 when no press is being held.
    float HoldFill() const;

    Platform::SceneObject* _icon = nullptr; // not owned: this object or one of its children
    float holdSeconds = 0.0f;               // 0: a click acts (see SetAction)

protected:
    void OnEnable() override;
    void OnScreenResized() override;
    void Update() override;

private:
    bool _wasEnabled = false;
    std::function<void()> _action; // with holdSeconds > 0
    HoldRing* _ring = nullptr;     // on a child of this object, made with the guard
    float _held = 0.0f;            // seconds the current press has been held on the button
    bool _fired = false;           // the current press has acted
};

} // namespace QEL
