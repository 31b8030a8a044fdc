/*
 * Copies the object's position to its engine's camera, leaving the camera's other settings alone.
 */
#include "platform/core/MainCamera.h"

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace Platform
{

void MainCamera::Sync()
{
    GetEngine().GetService<Camera>().position = Object()->Position();
}

} // namespace Platform
