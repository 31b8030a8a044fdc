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
        root.SetActive(false);
        auto& scratch = root.AddComponent<QELScratch>();
        scratch._stampRadius = StampRadius;
        Platform::Scene& scene = root.GetScene();

        scratch._innerCard = scene.CreateObject("InnerCard", &root);
        scratch._innerCard->AddComponent<Platform::Image>().SetColor(CardColor);
        scratch._topText = Label(*scratch._innerCard, "TopText", "Well done!");
        scratch._botttomText = Label(*scratch._innerCard, "BottomText", "\u2605");
        // After the card, so that the cover is drawn over it and its texts.
        scratch._frontImage = scene.CreateObject("FrontImage", &root);
        scratch._frontImage->AddComponent<Platform::ScratchCover>().SetColor(CoverColor);
        scratch._initScratch = scene.CreateObject("InitScratch", &root);

        scratch._doneButton = scene.CreateObject("DoneButton", &root);
        scratch._doneButton->AddComponent<Platform::Image>().SetColor(DoneColor);
        scratch._doneButton->AddComponent<Platform::Button>();
        Platform::Text* done = Label(*scratch._doneButton, "DoneText", "Done");
        done->SetColor({1, 1, 1, 1});
        scratch._doneButton->SetActive(false);

        scratch._messageText = Label(root, "MessageText");
    };
}

Platform::ObjectTemplate FlowTemplates::MessageLabel()
{
    return [](Platform::SceneObject& root) {
        root.SetName("ContentMessage");
        auto& label = root.AddComponent<Platform::Text>();
        label.SetColor(MessageColor);
        label.SetFontSize(MessageFontSize);
        root.SetActive(false);
    };
}

Platform::ObjectTemplate FlowTemplates::FocusRing(QELKeyFocusDef screens)
{
    return [screens](Platform::SceneObject& root) {
        root.SetName("FocusRing");
        QELKeyFocusDef def = screens;
        def.thickness = FocusThickness;
        def.margin = FocusMargin;
        const char* names[] = {"Top", "Bottom", "Left", "Right"};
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
