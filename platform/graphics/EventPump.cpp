/*
 * Drains SDL's event queue once per Poll and passes what matters on to Input as presses, moves,
 * releases and keys, with positions converted by the renderer. Each event goes through two
 * switches: the first only notes player activity, the second acts on it. The activity and resize
 * flags describe a single Poll, while the tracked finger is remembered between Polls because a
 * touch can span many of them.
 */
#include "platform/graphics/EventPump.h"

#include "platform/core/Input.h"
#include "platform/graphics/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace Platform
{

namespace
{

// A held key repeats nothing: a switch user who cannot let go quickly would otherwise skip on.
std::optional<Key> GameKey(const SDL_Keysym& k)
{
    switch (k.sym)
    {
    case SDLK_TAB:
        // Tested as a mask because mod also carries other bits, such as Caps Lock; KMOD_SHIFT
        // matches either Shift key.
        return (k.mod & KMOD_SHIFT) != 0 ? Key::BackTab : Key::Tab;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Enter;
    case SDLK_SPACE:
        return Key::Space;
    default:
        return std::nullopt;
    }
}

} // namespace

bool EventPump::Poll(Input& input)
{
    bool running = true;
    _hadInput = false;
    _resized = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
        switch (event.type)
        {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            // Set even for events the second switch drops, such as the wheel, a right click, a
            // second finger or a key repeat.
            _hadInput = true;
            break;
        default:
            break;
        }
        switch (event.type)
        {
        case SDL_QUIT:
            // The loop keeps draining, so events queued behind the quit request are still handled
            // before Poll returns false.
            running = false;
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_ESCAPE)
                running = false;
            else if (const std::optional<Key> key = GameKey(event.key.keysym); key && event.key.repeat == 0)
                input.QueueKey(*key);
            break;
        // SDL makes mouse events of touches as well: those come through the finger events.
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
                input.QueuePress(_renderer->WindowToScreen(event.button.x, event.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
                input.QueueRelease(_renderer->WindowToScreen(event.button.x, event.button.y));
            break;
        case SDL_MOUSEMOTION:
            // Moves are queued with no button held too, so Input also receives plain hovering.
            if (event.motion.which != SDL_TOUCH_MOUSEID)
                input.QueueMove(_renderer->WindowToScreen(event.motion.x, event.motion.y));
            break;
        case SDL_FINGERDOWN:
            if (!_fingerDown)
            {
                _fingerDown = true;
                _finger = event.tfinger.fingerId;
                // SDL gives finger positions as fractions of the window, (0.5, 0.5) being its
                // centre, where the mouse gives window coordinates; hence the separate conversion.
                input.QueuePress(_renderer->WindowFractionToScreen(event.tfinger.x, event.tfinger.y));
            }
            break;
        case SDL_FINGERMOTION:
            // Both tests are needed, as _finger keeps its old id after the lift. A second finger
            // still down at that point stays ignored until it touches anew.
            if (_fingerDown && event.tfinger.fingerId == _finger)
                input.QueueMove(_renderer->WindowFractionToScreen(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (_fingerDown && event.tfinger.fingerId == _finger)
            {
                _fingerDown = false;
                input.QueueRelease(_renderer->WindowFractionToScreen(event.tfinger.x, event.tfinger.y));
            }
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                _resized = true;
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // Textures drawn into as render targets lose their contents on these events, so
            // anything kept in them has to be drawn again.
            _renderer->ForgetTargets();
            break;
        default:
            break;
        }
    }
    return running;
}

void EventPump::WaitForEvent(double seconds)
{
    // Rounded up: a wait cut short by rounding would start the next frame before it is due.
    const double ms = std::ceil(seconds * 1000.0);
    // A wait of 0.0162 s becomes 17 ms; zero or a negative time returns at once. Longer waits are
    // cut to 1000 ms, so the call can return before the time is up without an event.
    if (ms >= 1.0)
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min(ms, 1000.0)));
}

} // namespace Platform
