#pragma once

#include <cstdint>

namespace Platform
{

class Input;
class Renderer;

// The window's events for the desktop shell: a quit request (closing the window, Escape), the
// primary pointer, which the left mouse button or the first finger down drives (a second finger
// is ignored until the first lifts), queued into the engine's input in screen pixels, and the
// game's keys (Tab, Shift+Tab, the arrows, Enter, Space; held keys do not repeat). On Android a
// hardware keyboard or a switch interface arrives here too.
class EventPump
{
public:
    explicit EventPump(Renderer& renderer) : _renderer(&renderer) {}

    // Handles every waiting event; false once quitting was asked for.
    bool Poll(Input& input);
    // Whether the last Poll met a pointer, touch or key event: the frame pacer's sign of a player.
    bool HadInput() const { return _hadInput; }
    // Whether the last Poll met a change of the window's size (the user resized or turned it).
    bool WindowResized() const { return _resized; }
    // Sleeps until an event comes (left for the next Poll) or the time is up, in seconds.
    void WaitForEvent(double seconds);

private:
    Renderer* _renderer = nullptr;
    bool _fingerDown = false;
    bool _hadInput = false;
    bool _resized = false;
    std::int64_t _finger = 0; // SDL's id of the finger that is the pointer, while _fingerDown
};

} // namespace Platform
