/*
 * Builds a label and a two-layer bar under one canvas root, sized from the screen as it is at
 * construction, so the screen size has to be set before. Show updates the text and the fill and
 * activates the root; Hide deactivates it. That active state also marks a wait in progress: Show
 * on an inactive root starts the counts afresh.
 */
#include "app/LoadingProgress.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Text.h"

#include <algorithm>
#include <string>

namespace QEL
{

LoadingProgress::LoadingProgress(Platform::Scene& scene)
{
    const Platform::Screen& screen = scene.GetEngine().GetService<Platform::Screen>();
    const auto w = static_cast<float>(screen.Width());
    const auto h = static_cast<float>(screen.Height());
    _barWidth = 0.5f * w;
    const float barHeight = 0.03f * h;

    _root = scene.CreateObject("LoadingProgress");
    _root->AddComponent<Platform::Canvas>();
    Platform::SceneObject* label = scene.CreateObject("LoadingLabel", _root);
    label->SetSize({_barWidth, 0.08f * h});
    label->SetLocalPosition({0.0f, 0.06f * h, 0.0f});
    _label = &label->AddComponent<Platform::Text>();
    _label->SetFontSize(0.05f * h);
    _label->SetColor({0.1f, 0.1f, 0.15f, 1.0f});

    Platform::SceneObject* bar = scene.CreateObject("LoadingBar", _root);
    bar->SetSize({_barWidth, barHeight});
    bar->AddComponent<Platform::Image>().SetColor({0.85f, 0.87f, 0.9f, 1.0f});
    _fill = scene.CreateObject("LoadingFill", bar);
    _fill->AddComponent<Platform::Image>().SetColor({0.2f, 0.55f, 0.9f, 1.0f});
    _root->SetActive(false);
}

void LoadingProgress::Show(int ready, int total)
{
    if (Platform::SceneObject* sceneLabel = _root->GetScene().Find("Loading"))
        sceneLabel->SetActive(false);
    // Pictures asked for during the wait raise the total; neither count is ever shown going back.
    const bool fresh = !_root->ActiveSelf();
    // Within a wait, Show(3, 10) followed by Show(2, 12) displays 3 of 12.
    _total = std::max(fresh ? 0 : _total, std::max(total, 0));
    // Clamped to the total just updated, so this must come second.
    _ready = std::max(fresh ? 0 : _ready, std::clamp(ready, 0, _total));
    ready = _ready;
    total = _total;
    // A total of zero gives a full bar and avoids dividing by zero.
    float share =
        total > 0 ? std::clamp(static_cast<float>(ready) / static_cast<float>(total), 0.0f, 1.0f) : 1.0f;
    // For a 400 pixel bar at half share the fill is 200 wide and its centre sits at -100.
    const float width = share * _barWidth;
    _fill->SetSize({width, _fill->Parent()->Size().y});
    // The fill grows from the bar's left end.
    _fill->SetLocalPosition({(width - _barWidth) * 0.5f, 0.0f, 0.0f});
    _label->SetText("Loading pictures: " + std::to_string(ready) + " of " + std::to_string(total));
    _root->SetActive(true);
}

void LoadingProgress::Hide()
{
    _root->SetActive(false);
}

} // namespace QEL
