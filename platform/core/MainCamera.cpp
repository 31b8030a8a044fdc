#include "platform/core/MainCamera.h"

#include "platform/core/Camera.h"
#include "platform/core/SceneObject.h"

namespace Platform
{

void MainCamera::Sync()
{
    Camera::Main().position = Object()->Position();
}

} // namespace Platform
