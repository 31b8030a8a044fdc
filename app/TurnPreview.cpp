/*
 * Builds a scene that shows the turn widgets without a game. Build creates them from templates
 * under one canvas and hands the indicator, the swipe hint and the applause to a TurnDirector,
 * whose routine then runs them on a timer in an endless loop, changing sides after each round.
 */
#include "app/TurnPreview.h"

#include "layout/Dimensions.h"

#include "board/BasicTurnIndicator.h"
#include "board/QELSwipeHint.h"
#include "cards/QELApplause.h"
#include "cards/QELIconButton.h"
#include "cards/QELSeparater.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/graphics/Canvas.h"
#include "scene/WidgetTemplates.h"

namespace QEL
{

namespace
{

// Plays the turns, one side after the other, as the board would.
class TurnDirector : public Platform::Component
{
public:
    // Play uses these three without testing them for null, so they must be set before Start runs;
    // Build fills them after adding the component.
    BasicTurnIndicator* indicator = nullptr;
    QELSwipeHint* hint = nullptr;
    QELApplause* applause = nullptr;

protected:
    void Start() override { StartRoutine(Play()); }

private:
    Platform::Routine Play()
    {
        Turn turn = Turn::Left;
        while (true)
        {
            indicator->Show(turn);
            hint->Show(turn);
            co_await Wait(14.0f);
            hint->Hide();
            // SwitchTurn gets the side that has just been played, not the next one; turn flips
            // only after the 5 seconds of applause. A round takes about 19 seconds: Left from 0,
            // Right from 19, Left again from 38.
            indicator->SwitchTurn(turn);
            applause->Show();
            co_await Wait(5.0f);
            turn = turn == Turn::Left ? Turn::Right : Turn::Left;
        }
    }
};

} // namespace

void TurnPreview::Build(Platform::Scene& scene)
{
    const Dimensions& dims = Dimensions::Of(scene.GetEngine());
    Platform::SceneObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Platform::Canvas>();

    scene.Instantiate(WidgetTemplates::Separator(), canvas, {})
        ->GetComponent<QELSeparater>()
        ->ShowHorizontal();
    const struct
    {
        const char* icon;
        Platform::Vec2 at;
    } buttons[] = {{"Icons/refresh", dims.GetRefreshButtonPosition()},
                   {"Icons/back", dims.GetHomeButtonPosition()}};
    for (const auto& b : buttons)
    {
        // The result of GetComponent is used at once, so the template has to carry a
        // QELIconButton.
        auto* button =
            scene.Instantiate(WidgetTemplates::IconButton(), canvas, {})->GetComponent<QELIconButton>();
        button->SetIcon(b.icon);
        button->SetPosition(b.at);
    }

    auto& director = scene.CreateObject("TurnDirector")->AddComponent<TurnDirector>();
    director.indicator =
        scene.Instantiate(WidgetTemplates::TurnIndicator(), canvas, {})->GetComponent<BasicTurnIndicator>();
    director.hint = scene.Instantiate(WidgetTemplates::SwipeHint(), canvas, {})->GetComponent<QELSwipeHint>();
    director.applause =
        scene.Instantiate(WidgetTemplates::Applause(), canvas, {})->GetComponent<QELApplause>();
}

} // namespace QEL
