/*
 * Copies its object's position to the main camera when Sync runs.
 */
#include "platform/MainCamera.h"

#include "platform/Camera.h"
#include "platform/SceneObject.h"

namespace Platform
{

void MainCamera::Sync()
{
    Camera::Main().position = Object()->Position();
}

} // namespace Platform
