#pragma once

#include "app/web/PageOptions.h"

#include <memory>
#include <string>

namespace QEL
{

// The game in the page: the engine, the renderer on the page's canvas and the frame loop, one frame
// each time the browser draws (the browser owns the loop; nothing here may block it for long).
class WebRun
{
public:
    WebRun();
    ~WebRun();

    // Builds the game; false, with the reason in the page's console, when it cannot start.
    bool Start(PageOptions options);
    // One frame: the window's events, the engine's frame, the drawing.
    void Frame();
    // The running game's cards in play, a line "x y w h floating|attached" (screen pixels) each; empty
    // before the start.
    static std::string CardsOnScreen();

private:
    struct State;

    // One frame of the game, without drawing; ends the run when its limit is reached.
    void Step();
    // The canvas takes the game's size after a resize, and the page hears of it (`layout`).
    void FollowScreen();

    std::unique_ptr<State> _state;
};

} // namespace QEL
