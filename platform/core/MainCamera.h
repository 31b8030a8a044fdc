#pragma once

#include "platform/core/Component.h"

namespace Platform
{

// Makes its object the place of its engine's camera: the camera takes the object's world position
// when this wakes and after every frame's tweens, so code and tweens that move the object (a camera
// shake) move the view. Without one, the camera stays where it is.
class MainCamera : public Component
{
public:
    void Sync();

protected:
    void OnEnable() override { Sync(); }
    void LateUpdate() override { Sync(); }
};

} // namespace Platform
