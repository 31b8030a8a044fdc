/*
 * Builds a board wall with a collider and a Boundary, and adds a visible black image only when the
 * settings ask for high contrast.
 */
#include "scene/WallTemplate.h"

#include "layout/QELSettings.h"

#include "board/Boundary.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Image.h"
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
        // High contrast shows the walls the cards meet, in black.
        const QELSettings* settings = root.GetEngine().FindService<QELSettings>();
        // Settings are optional: without the service the wall stays invisible. The choice is made
        // once per wall, so a later change of the setting does not reach walls already built.
        if (settings != nullptr && settings->Get().highContrast)
            root.AddComponent<Image>().SetColor({0.0f, 0.0f, 0.0f, 1.0f});
    };
}

} // namespace QEL
