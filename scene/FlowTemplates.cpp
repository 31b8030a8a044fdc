/*
 * Assembles the reward screen, the message label and the focus ring as templates that run when
 * instantiated. The reward and the ring collect pointers to their children in a definition struct
 * and add the controlling component last, once that struct is complete. Siblings are drawn in
 * creation order, so the order of the calls decides what covers what.
 */
#include "scene/FlowTemplates.h"

#include "flow/QELKeyFocus.h"
#include "flow/QELScratch.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Button.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ScratchCover.h"
#include "platform/graphics/Text.h"

namespace QEL
{

namespace
{

// Adds a dark text as a child of the parent and returns the component, so that a caller can
// recolour it or keep it in a definition.
Platform::Text* Label(Platform::SceneObject& parent, const char* name, const char* text = "")
{
    Platform::SceneObject* o = parent.GetScene().CreateObject(name, &parent);
    auto& label = o->AddComponent<Platform::Text>();
    label.SetText(text);
    label.SetColor({0.1f, 0.1f, 0.1f, 1.0f});
    return &label;
}

} // namespace

Platform::ObjectTemplate FlowTemplates::Scratch()
{
    return [](Platform::SceneObject& root) {
        root.SetName("Scratch");
        // Hidden before the first child is added, so no half-built screen can show.
        root.SetActive(false);
        Platform::Scene& scene = root.GetScene();
        QELScratchDef parts{.stampRadius = StampRadius};

        parts.innerCard = scene.CreateObject("InnerCard", &root);
        parts.innerCard->AddComponent<Platform::Image>().SetColor(CardColor);
        parts.topText = Label(*parts.innerCard, "TopText", "Well done!");
        parts.bottomText = Label(*parts.innerCard, "BottomText", "\u2605");
        // After the card, so that the cover is drawn over it and its texts.
        parts.frontImage = scene.CreateObject("FrontImage", &root);
        parts.frontImage->AddComponent<Platform::ScratchCover>().SetColor(CoverColor);
        parts.initScratch = scene.CreateObject("InitScratch", &root);

        parts.doneButton = scene.CreateObject("DoneButton", &root);
        parts.doneButton->AddComponent<Platform::Image>().SetColor(DoneColor);
        parts.doneButton->AddComponent<Platform::Button>();
        Platform::Text* done = Label(*parts.doneButton, "DoneText", "Done");
        done->SetColor({1, 1, 1, 1});
        // Inactive in its own right: showing the root does not reveal the button, which has to be
        // activated separately.
        parts.doneButton->SetActive(false);

        // Created after the cover, so the message is drawn over the foil.
        parts.messageText = Label(root, "MessageText");
        root.AddComponent<QELScratch>(parts);
    };
}

Platform::ObjectTemplate FlowTemplates::MessageLabel()
{
    return [](Platform::SceneObject& root) {
        root.SetName("ContentMessage");
        auto& label = root.AddComponent<Platform::Text>();
        label.SetColor(MessageColor);
        label.SetFontSize(MessageFontSize);
        // Whoever instantiates the label gives it its size and place, and must activate it to show
        // a message.
        root.SetActive(false);
    };
}

Platform::ObjectTemplate FlowTemplates::FocusRing(QELKeyFocusDef screens)
{
    return [screens](Platform::SceneObject& root) {
        root.SetName("FocusRing");
        // A lambda's captured copy is const, so the definition is copied before it is changed.
        // Each instantiation thus starts from the same screens and fills in its own bars.
        QELKeyFocusDef def = screens;
        def.thickness = FocusThickness;
        def.margin = FocusMargin;
        const char* names[] = {"Top", "Bottom", "Left", "Right"};
        // The names must cover every edge, or the index would run past them. The order is fixed
        // too: edge 0 is the top bar, edge 3 the right one.
        for (size_t i = 0; i < def.edges.size(); ++i)
        {
            Platform::SceneObject* bar = root.GetScene().CreateObject(names[i], &root);
            bar->AddComponent<Platform::Image>().SetColor(FocusColor);
            bar->SetActive(false);
            def.edges[i] = bar;
        }
        root.AddComponent<QELKeyFocus>(def);
    };
}

} // namespace QEL
