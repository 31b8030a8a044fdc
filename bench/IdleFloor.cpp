// The floor of the idle figure: an SDL program with a window that only waits for events, for the
// seconds given (default 20). bench/idle compares the game's CPU use with this one's.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        std::fprintf(stderr, "qel_idle_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1152, 518,
                                          SDL_WINDOW_RESIZABLE);
    if (window == nullptr)
    {
        std::fprintf(stderr, "qel_idle_floor: %s\n", SDL_GetError());
        return 1;
    }
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(seconds * 1000.0);
    bool quit = false;
    for (Uint64 now = SDL_GetTicks64(); !quit && now < end; now = SDL_GetTicks64())
    {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(end - now)) != 0 && event.type == SDL_QUIT)
            quit = true;
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
