#include "platform/graphics/EventPump.h"

#include "platform/core/Input.h"
#include "platform/graphics/Renderer.h"

#include <SDL.h>

namespace Platform
{

bool EventPump::Poll(Input& input)
{
    bool running = true;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
        switch (event.type)
        {
        case SDL_QUIT:
            running = false;
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_ESCAPE)
                running = false;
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
            if (event.motion.which != SDL_TOUCH_MOUSEID)
                input.QueueMove(_renderer->WindowToScreen(event.motion.x, event.motion.y));
            break;
        case SDL_FINGERDOWN:
            if (!_fingerDown)
            {
                _fingerDown = true;
                _finger = event.tfinger.fingerId;
                input.QueuePress(_renderer->WindowFractionToScreen(event.tfinger.x, event.tfinger.y));
            }
            break;
        case SDL_FINGERMOTION:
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
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            _renderer->ForgetTargets();
            break;
        default:
            break;
        }
    }
    return running;
}

} // namespace Platform
