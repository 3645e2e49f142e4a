#include <gtest/gtest.h>

#include <SDL.h>

#include "UiTestSupport.h"
#include "engine/render/RenderPass.h"
#include "engine/render/WindowRenderBackend.h"

using namespace engine;
using uitest::UiScene;

namespace {

void PushMouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = 0;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// Runs on SDL's dummy video driver, as the tests are set up to, so no display is needed.
TEST(WindowBackend, SizesTheScreenAndTurnsMouseAndTouchEventsIntoClicks) {
    UiScene s;
    WindowRenderBackend window;
    EXPECT_EQ(window.OutputSize(), glm::ivec2(540, 960));
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    RenderPass pass(s.world, window);
    s.input.SetEventPump([&] { window.PumpEvents(&s.input); });
    s.ButtonBox("@Play", {0, 0}, {200, 100});
    s.Step();
    // Drawn into a texture that keeps its pixels: a frame with nothing changed draws nothing.
    EXPECT_EQ(window.drawer().lastRedrawn(), (std::vector<PixelRect>{PixelRect{0, 0, 540, 960}}));
    s.Step();
    EXPECT_TRUE(window.drawer().lastRedrawn().empty());

    glm::vec2 centre = Canvas::CanvasToScreen({0, 0});
    PushMouseButton(SDL_MOUSEBUTTONDOWN, static_cast<int>(centre.x), static_cast<int>(centre.y));
    PushMouseButton(SDL_MOUSEBUTTONUP, static_cast<int>(centre.x), static_cast<int>(centre.y));
    s.Step();
    EXPECT_EQ(s.clicks, std::vector<std::string>{"@Play"});

    for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = 7;
        e.tfinger.x = 0.5f;
        e.tfinger.y = 0.5f;
        SDL_PushEvent(&e);
    }
    s.Step();
    EXPECT_EQ(s.clicks.size(), 2u);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window.PumpEvents(nullptr));
    EXPECT_TRUE(window.closeRequested());
}

}  // namespace
