#include "scene/WallTemplate.h"

#include "board/Boundary.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider2D.h"

namespace QEL
{

using namespace Platform;

ObjectTemplate WallTemplate::Make()
{
    return [](SceneObject& root) {
        root.SetName("Wall");
        root.SetSize({10, 10});
        root.AddComponent<BoxCollider2D>(BoxCollider2DDef{.size = {10, 10}});
        root.AddComponent<Boundary>();
    };
}

} // namespace QEL
