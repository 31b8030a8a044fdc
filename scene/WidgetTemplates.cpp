/*
 * Builds the small widgets as functions that fill an empty root with child objects, images and one
 * controlling component. The controller is handed pointers to the parts it works on, which belong
 * to the object tree and not to the controller. These fields are assigned after AddComponent
 * returns, so a controller's constructor cannot use them yet.
 */
#include "scene/WidgetTemplates.h"

#include "board/BasicTurnIndicator.h"
#include "board/QELSwipeHint.h"
#include "board/SwipeArrow.h"
#include "cards/QELApplause.h"
#include "cards/QELIconButton.h"
#include "cards/QELSeparater.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Button.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Resources.h"
#include "platform/graphics/Text.h"

#include <string>

namespace QEL
{

namespace
{

// Loads the sprite through the engine's Resources service, which must be registered before a
// template that uses pictures is instantiated. No size or position is set here.
Platform::SceneObject* PictureChild(Platform::SceneObject& parent, const char* name,
                                    const std::string& picture)
{
    Platform::SceneObject* o = parent.GetScene().CreateObject(name, &parent);
    auto& image = o->AddComponent<Platform::Image>();
    image.SetSprite(parent.GetEngine().GetService<Platform::Resources>().LoadSprite(picture));
    return o;
}

} // namespace

Platform::ObjectTemplate WidgetTemplates::TurnIndicator()
{
    return [](Platform::SceneObject& root) {
        root.SetName("TurnIndicator");
        auto& indicator = root.AddComponent<BasicTurnIndicator>();
        indicator._speaker = PictureChild(root, "Speaker", "Figures/speaker");
        indicator._listener = PictureChild(root, "Listener", "Figures/listener");
        // Last, so that the marker is drawn over the figures.
        indicator._speak = PictureChild(root, "Speak", "Figures/speak");
    };
}

// The hint picture sits on the root itself, and the arrow is a child, so it is drawn over the
// picture and moves with the root.
Platform::ObjectTemplate WidgetTemplates::SwipeHint()
{
    return [](Platform::SceneObject& root) {
        root.SetName("SwipeHint");
        auto& image = root.AddComponent<Platform::Image>();
        image.SetSprite(root.GetEngine().GetService<Platform::Resources>().LoadSprite("Hints/swipe"));
        root.GetScene().CreateObject("Arrow", &root)->AddComponent<SwipeArrow>();
        root.AddComponent<QELSwipeHint>().speed = SwipeHintSpeed;
    };
}

// Image and Button share the child, so the picture and the pressable part are one object, which
// the controller on the root reaches through its pointer. No sprite is set here: the user of the
// template has to supply one.
Platform::ObjectTemplate WidgetTemplates::IconButton()
{
    return [](Platform::SceneObject& root) {
        root.SetName("IconButton");
        Platform::SceneObject* icon = root.GetScene().CreateObject("Icon", &root);
        icon->AddComponent<Platform::Image>();
        icon->AddComponent<Platform::Button>();
        root.AddComponent<QELIconButton>()._icon = icon;
    };
}

Platform::ObjectTemplate WidgetTemplates::Separator()
{
    return [](Platform::SceneObject& root) {
        root.SetName("Separator");
        auto& image = root.AddComponent<Platform::Image>();
        // Half transparent, so what lies behind the separator shows through.
        image.SetColor({0.18f, 0.35f, 0.53f, 0.5f});
        root.AddComponent<QELSeparater>().image = &image;
    };
}

// The text starts without a message; only its colour is set here, the separator's blue at full
// opacity.
Platform::ObjectTemplate WidgetTemplates::Applause()
{
    return [](Platform::SceneObject& root) {
        root.SetName("Applause");
        Platform::SceneObject* label = root.GetScene().CreateObject("Message", &root);
        auto& text = label->AddComponent<Platform::Text>();
        text.SetColor({0.18f, 0.35f, 0.53f, 1.0f});
        root.AddComponent<QELApplause>()._text = &text;
    };
}

} // namespace QEL
