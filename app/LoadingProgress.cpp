/*
 * Keeps a label and a two-part bar in a private scene and updates them from a pair of counts. Show
 * lays the parts out, scales the fill and activates the root, and Hide deactivates it. The root's
 * active flag is the sole record that a wait is running, so a Show that finds it off starts the
 * counts from zero.
 */
#include "app/LoadingProgress.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Text.h"

#include <algorithm>
#include <string>

namespace QEL
{

LoadingProgress::LoadingProgress(Platform::Engine& engine) : _engine(engine), _scene(engine)
{
    _root = _scene.CreateObject("LoadingProgress");
    _root->AddComponent<Platform::Canvas>();
    _label = _scene.CreateObject("LoadingLabel", _root);
    _text = &_label->AddComponent<Platform::Text>();
    _text->SetColor({0.1f, 0.1f, 0.15f, 1.0f});
    _bar = _scene.CreateObject("LoadingBar", _root);
    _bar->AddComponent<Platform::Image>().SetColor({0.85f, 0.87f, 0.9f, 1.0f});
    _fill = _scene.CreateObject("LoadingFill", _bar);
    _fill->AddComponent<Platform::Image>().SetColor({0.2f, 0.55f, 0.9f, 1.0f});
    Place();
    // Starts inactive so that the first Show counts as a new wait.
    _root->SetActive(false);
}

// Sizes are shares of the screen: at 800x600 the bar is 400 by 18 and the font size 30.
void LoadingProgress::Place()
{
    const Platform::Screen& screen = _engine.GetService<Platform::Screen>();
    const auto w = static_cast<float>(screen.Width());
    const auto h = static_cast<float>(screen.Height());
    const float barWidth = 0.5f * w;
    _label->SetSize({barWidth, 0.08f * h});
    _label->SetLocalPosition({0.0f, 0.06f * h, 0.0f});
    _text->SetFontSize(0.05f * h);
    _bar->SetSize({barWidth, 0.03f * h});
}

bool LoadingProgress::Showing() const
{
    return _root->ActiveSelf();
}

void LoadingProgress::Show(int ready, int total)
{
    // Pictures asked for during the wait raise the total; neither count is ever shown going back.
    const bool fresh = !Showing();
    // The total is settled first because it is the upper bound of the clamp below, and it is kept
    // from going negative so that the bounds stay in order. Show(3, 10) followed by Show(2, 12)
    // gives 3 of 12.
    _total = std::max(fresh ? 0 : _total, std::max(total, 0));
    _ready = std::max(fresh ? 0 : _ready, std::clamp(ready, 0, _total));
    Place();
    const float barWidth = _bar->Size().x;
    // A total of zero shows a full bar instead of dividing by zero.
    const float share =
        _total > 0 ? std::clamp(static_cast<float>(_ready) / static_cast<float>(_total), 0.0f, 1.0f) : 1.0f;
    const float width = share * barWidth;
    // With 3 of 12 on a 400 wide bar the fill is 100 wide and its centre moves to -150, so it
    // covers -200 to -100.
    _fill->SetSize({width, _bar->Size().y});
    // The fill grows from the bar's left end.
    _fill->SetLocalPosition({(width - barWidth) * 0.5f, 0.0f, 0.0f});
    _text->SetText("Loading pictures: " + std::to_string(_ready) + " of " + std::to_string(_total));
    _root->SetActive(true);
}

void LoadingProgress::Hide()
{
    // The shell calls this after every frame, so without a wait the scene's own label must be left
    // alone.
    if (!Showing())
        return;
    if (Platform::SceneObject* sceneLabel = _engine.GetScene().Find("Loading"))
        sceneLabel->SetActive(false);
    _root->SetActive(false);
}

} // namespace QEL
