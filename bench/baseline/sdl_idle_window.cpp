// The least an SDL program does to sit idle in a window of the game's size: one frame drawn into
// the window's surface and shown, then events taken at the display's pace, as the game's window
// paces its frames (SurfacePresenter). The floor that bench_idle measures the idle game against.
// Linked to SDL alone; runs until it is asked to quit or terminated.
#include <SDL.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace {

volatile std::sig_atomic_t stop = 0;

}  // namespace

int main(int, char**) {
    std::signal(SIGTERM, [](int) { stop = 1; });
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("idle", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1080, 1920, 0);
    SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    if (surface == nullptr) {
        return 1;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 30, 60, 90));
    SDL_UpdateWindowSurface(window);
    SDL_DisplayMode mode;
    int hz = SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / hz));
    auto next = std::chrono::steady_clock::now();
    while (stop == 0) {
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) {
            if (e.type == SDL_QUIT) {
                stop = 1;
            }
        }
        next += period;
        std::this_thread::sleep_until(next);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
