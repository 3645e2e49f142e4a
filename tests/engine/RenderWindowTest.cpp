/*
 * Runs a window backend on SDL in-process and checks what reaches it and what it shows. Scene
 * tests route SDL's event queue through the scene's input pump, so a step takes in the queued
 * events, updates the scene and draws through a RenderPass tied to the window. Expectations then
 * read the screen size, the clicks, the rectangles redrawn or sent, or the surface's own pixels.
 * SDL's event queue and its hints are shared by the whole process, so events are pushed just
 * before the step that should consume them. The choice of renderer is tested apart from this, as
 * plain functions over a described machine.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <functional>

#include "UiTestSupport.h"
#include "engine/platform/Files.h"
#include "engine/render/OffscreenRenderBackend.h"
#include "engine/render/Sprite.h"
#include "engine/render/WindowRenderBackend.h"
#include "engine/render/WindowRendererChoice.h"
#include "engine/ui/RenderPass.h"
#include "engine/util/Log.h"
#include "support/TempDir.h"

using namespace engine;
using uitest::UiScene;

namespace {

// Ends in a slash because file names are appended directly. The macro has to expand to a string
// literal for the two pieces to join.
const std::string kFixtures = STOCKROOM_FIXTURES_DIR "/engine/";

// Queues a left-button event at window pixel (x, y). SDL copies the event, so the local may go out
// of scope, and nothing sees it until the window next pumps. A zero device id marks a real mouse,
// not one SDL synthesises from touch.
void PushMouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = 0;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// The tests run on SDL's dummy video driver, so no display is needed. It has no accelerated
// renderer; naming SDL's software renderer makes the GL path's renderer, with its target texture.
struct RendererCase {
    WindowRenderer renderer;
    // Null leaves SDL's render driver hint alone.
    const char* renderDriver;
};

class WindowBackend : public testing::TestWithParam<RendererCase> {
protected:
    void SetUp() override {
        // SDL reads the hint when a renderer is created, so it has to be in place before the test
        // body constructs its window.
        if (GetParam().renderDriver != nullptr) {
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, GetParam().renderDriver);
        }
    }
    // The hint outlives the test, so without this the next window made in the process would
    // inherit the driver named here.
    void TearDown() override { SDL_ResetHint(SDL_HINT_RENDER_DRIVER); }
};

TEST_P(WindowBackend, SizesTheScreenAndTurnsMouseAndTouchEventsIntoClicks) {
    UiScene s;
    WindowOptions options;
    options.renderer = GetParam().renderer;
    options.vsync = false;
    WindowRenderBackend window(options);
    EXPECT_EQ(window.renderer(), GetParam().renderer);
    // The options name no size, so this is the size a window gets by itself.
    EXPECT_EQ(window.OutputSize(), glm::ivec2(540, 960));
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    RenderPass pass(s.world, window);
    // The pump keeps a reference to the window, so the scene must not step once the window is
    // gone. It also drops the result of PumpEvents, which is why the quit check below calls the
    // window directly.
    s.input.SetEventPump([&] { window.PumpEvents(&s.input); });
    s.ButtonBox("@Play", {0, 0}, {200, 100});
    s.Step();
    // Drawn where the pixels are kept: a frame with nothing changed draws nothing.
    ASSERT_NE(window.drawer(), nullptr);
    // The first frame has no earlier picture to build on, so the whole window is one dirty
    // rectangle.
    EXPECT_EQ(window.drawer()->lastRedrawn(), (std::vector<PixelRect>{PixelRect{0, 0, 540, 960}}));
    s.Step();
    EXPECT_TRUE(window.drawer()->lastRedrawn().empty());

    glm::vec2 centre = Canvas::CanvasToScreen({0, 0});
    // Press and release are both queued before one step, so the click has to come out of a single
    // pump that holds the two events.
    PushMouseButton(SDL_MOUSEBUTTONDOWN, static_cast<int>(centre.x), static_cast<int>(centre.y));
    PushMouseButton(SDL_MOUSEBUTTONUP, static_cast<int>(centre.x), static_cast<int>(centre.y));
    s.Step();
    EXPECT_EQ(s.clicks, std::vector<std::string>{"@Play"});

    // A second finger laid down while the first is on the screen taps nothing.
    auto finger = [](Uint32 type, SDL_FingerID id) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        // SDL gives touch positions as fractions of the window, so 0.5 of 540 by 960 is pixel
        // (270, 480), on the button.
        e.tfinger.x = 0.5f;
        e.tfinger.y = 0.5f;
        SDL_PushEvent(&e);
    };
    // Finger 8 lifts while 7 is still down, so a release matched to the wrong finger would show up
    // as an extra click. The expected total of 2 is the earlier mouse click plus the one tap by
    // finger 7.
    finger(SDL_FINGERDOWN, 7);
    finger(SDL_FINGERDOWN, 8);
    finger(SDL_FINGERUP, 8);
    finger(SDL_FINGERUP, 7);
    s.Step();
    EXPECT_EQ(s.clicks.size(), 2u);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window.PumpEvents(nullptr));
    EXPECT_TRUE(window.closeRequested());
}

// The game's own icon is taken; one that cannot be read costs the icon and a warning, never the
// window.
TEST(WindowIcon, TheWindowTakesAReadablePngAndOpensWithoutAnyOther) {
    testsupport::TempDir dir;
    // The name says PNG but the content does not, so this file is found and then fails to decode,
    // unlike the missing one.
    Files::WriteText(dir / "not.png", "GIF89a");
    struct Case {
        std::filesystem::path icon;
        bool taken;
    };
    const Case cases[] = {{STOCKROOM_ASSETS_DIR "/icons/window.png", true},
                          {dir / "missing.png", false},
                          {dir / "not.png", false},
                          {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icon.string());
        // Has to exist before the window, since the icon is loaded and any warning logged while
        // the window is constructed.
        CapturingLogSink log;
        WindowOptions options;
        options.renderer = WindowRenderer::Surface;
        options.vsync = false;
        options.icon = c.icon;
        WindowRenderBackend window(options);
        EXPECT_EQ(window.hasIcon(), c.taken);
        // An empty path means no icon was asked for, so it goes without one silently. For
        // missing.png, taken is false and the path is not empty, so exactly one warning naming
        // that path is expected.
        const bool reported = !c.taken && !c.icon.empty();
        EXPECT_EQ(log.Count(LogLevel::Warning), reported ? 1 : 0);
        if (reported) {
            EXPECT_TRUE(log.Contains(c.icon.string()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, WindowBackend,
                         testing::Values(RendererCase{WindowRenderer::Surface, nullptr},
                                         RendererCase{WindowRenderer::Gl, "software"}),
                         [](const auto& info) { return WindowRendererChoice::NameOf(info.param.renderer); });

// What the window's surface shows, as the offscreen picture holds it (colour only: a window
// surface may have no alpha).
std::vector<uint32_t> SurfaceColours(SDL_Window* window) {
    // Fetched afresh on every call, because SDL invalidates a window's surface when the window is
    // resized.
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    std::vector<uint32_t> out;
    // An empty result cannot equal a picture that has pixels, so a missing surface fails the
    // comparison instead of crashing.
    if (surface == nullptr) {
        return out;
    }
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        // Rows are stepped by pitch, not by width times pixel size, since SDL may pad the end of a
        // row.
        const auto* row =
            reinterpret_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            // Starts at zero because a pixel may fill fewer than four bytes. Copying the bytes
            // also avoids a misaligned read.
            uint32_t pixel = 0;
            std::memcpy(&pixel, row + static_cast<size_t>(x) * surface->format->BytesPerPixel,
                        surface->format->BytesPerPixel);
            uint8_t r = 0;
            uint8_t g = 0;
            uint8_t b = 0;
            SDL_GetRGB(pixel, surface->format, &r, &g, &b);
            // Packed as 0xRRGGBB whatever the surface's own channel order: the scene's background
            // of 30, 60, 120 becomes 0x1E3C78.
            out.push_back(uint32_t{r} << 16 | uint32_t{g} << 8 | b);
        }
    }
    SDL_UnlockSurface(surface);
    return out;
}

// Uses the same packing and the same row-by-row order as SurfaceColours, so the two vectors can be
// compared element by element.
std::vector<uint32_t> PictureColours(const PixelImage& picture) {
    std::vector<uint32_t> out;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            Rgba8 c = picture.Pixel(x, y);
            out.push_back(uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b);
        }
    }
    return out;
}

// The window's surface, drawn only where frames change and sent only there, shows what the
// offscreen picture drawn whole shows, through changes, a still frame, an uncovering and a resize.
TEST(WindowSurface, ShowsWhatTheOffscreenPictureShowsAndSendsOnlyWhatChanged) {
    UiScene s;
    WindowOptions options;
    options.renderer = WindowRenderer::Surface;
    options.vsync = false;
    WindowRenderBackend window(options);
    ASSERT_EQ(window.renderer(), WindowRenderer::Surface);
    // Redraws everything for every frame, so its picture cannot depend on the tracking of changed
    // areas that is under test.
    OffscreenRenderBackend whole(OffscreenRenderBackend::Redraw::Everything);
    RenderPass pass(s.world, window);
    s.input.SetEventPump([&] { window.PumpEvents(&s.input); });

    auto framed = Sprite::LoadFile(kFixtures + "ui_sprite.png");
    framed->SetBorder({4, 4, 4, 4});
    s.camera->SetBackgroundColor(Color::FromBytes(30, 60, 120));
    auto* panel = s.ImageBox("panel", {0, 100}, {500, 300});
    panel->SetSprite(framed);
    panel->SetType(Image::Type::Sliced);
    auto* mover = s.ImageBox("mover", {-100, -200}, {80, 80});
    mover->SetSprite(framed);
    auto* glass = s.ImageBox("glass", {50, 50}, {200, 200});
    // Translucent, so redrawing any area under it has to start again from the background; blending
    // it over its own old pixels would give a different colour.
    glass->SetColor(Color::FromBytes(255, 220, 0, 120));

    // Draws the frame the window has just shown into the reference and compares all pixels. Call
    // it after a step. A failed ASSERT leaves only this lambda, so the later checks still run.
    auto check = [&](const char* what) {
        SCOPED_TRACE(what);
        whole.Submit(pass.lastFrame());
        ASSERT_EQ(SurfaceColours(window.sdlWindow()), PictureColours(*whole.Capture()));
    };
    s.Step();
    EXPECT_EQ(window.lastShown(), (std::vector<PixelRect>{PixelRect{0, 0, 540, 960}}));
    check("first frame");

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // The changes build on one another: the stretch happens with the glass already recoloured and
    // hidden.
    for (const Change& c : std::vector<Change>{
             {"move",
              [&] {
                  // The half unit makes the sprite move by 9.5 sideways, so its edges need not
                  // land on whole pixels and the changed area must still cover them.
                  mover->transform().SetAnchoredPosition({-90.5f, -180});
              }},
             {"recolour", [&] { glass->SetColor(Color::FromBytes(0, 255, 120, 200)); }},
             {"hide", [&] { glass->gameObject()->SetActive(false); }},
             {"stretch",
              [&] {
                  panel->transform().SetSizeDelta({600, 420});
              }},
         }) {
        c.make();
        s.Step();
        EXPECT_FALSE(window.lastShown().empty()) << c.what;
        // Adds up the rectangles' areas, which has to stay below the window's 518400 pixels, so
        // sending the whole window for a small change fails.
        int64_t sent = 0;
        for (const PixelRect& r : window.lastShown()) {
            sent += DirtyRegion::AreaOf(r);
        }
        EXPECT_LT(sent, int64_t{540} * 960) << c.what;
        check(c.what);
        s.Step();
        EXPECT_TRUE(window.lastShown().empty()) << c.what << ": a still frame sends nothing";
    }

    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    // The event names this window. Nothing in the scene changes, yet the full window must be sent
    // again, because what was on screen can no longer be relied on.
    exposed.window.windowID = SDL_GetWindowID(window.sdlWindow());
    SDL_PushEvent(&exposed);
    s.Step();
    EXPECT_EQ(window.lastShown(), (std::vector<PixelRect>{PixelRect{0, 0, 540, 960}}));
    check("uncovered");

    SDL_SetWindowSize(window.sdlWindow(), 400, 700);
    s.Step();
    EXPECT_EQ(Screen::width(), 400);
    EXPECT_EQ(Screen::height(), 700);
    EXPECT_EQ(window.lastShown(), (std::vector<PixelRect>{PixelRect{0, 0, 400, 700}}));
    check("resized");
    // Checks that drawing only the changes still works from the picture rebuilt at 400 by 700.
    mover->transform().SetAnchoredPosition({0, 0});
    s.Step();
    check("moved after the resize");
}

// Which renderer a window takes, from what was asked and what the machine says of its GL.
TEST(WindowRendererChoice, TakesTheGpuWhereThereIsOneAndTheSurfaceWhereGlWouldDrawOnTheProcessor) {
    using Env = WindowRendererChoice::Environment;
    Env gpu;
    gpu.renderNode = true;
    // Takes the environment by value, so a row alters its own copy and gpu stays as it is for the
    // others.
    auto with = [](Env e, const std::function<void(Env&)>& change) {
        change(e);
        return e;
    };
    struct Case {
        const char* what;
        WindowRenderer asked;
        Env environment;
        WindowRenderer chosen;
        // Whether the renderer must be inspected once made. It is expected only where Auto settles
        // on GL by itself; a forced renderer or a driver named by hand is taken as given.
        bool checked;
    };
    const WindowRenderer kAuto = WindowRenderer::Auto;
    const WindowRenderer kGl = WindowRenderer::Gl;
    const WindowRenderer kSurface = WindowRenderer::Surface;
    for (const Case& c : std::vector<Case>{
             {"a GPU", kAuto, gpu, kGl, true},
             {"no render node", kAuto, Env{}, kSurface, false},
             {"software GL asked for", kAuto, with(gpu, [](Env& e) { e.libglAlwaysSoftware = "1"; }),
              kSurface, false},
             {"software GL asked for in words", kAuto,
              with(gpu, [](Env& e) { e.libglAlwaysSoftware = "Yes"; }), kSurface, false},
             {"software GL turned off", kAuto, with(gpu, [](Env& e) { e.libglAlwaysSoftware = "0"; }), kGl,
              true},
             {"llvmpipe", kAuto, with(gpu, [](Env& e) { e.galliumDriver = "llvmpipe"; }), kSurface, false},
             {"softpipe", kAuto, with(gpu, [](Env& e) { e.galliumDriver = "softpipe"; }), kSurface, false},
             {"a GPU's gallium driver", kAuto, with(gpu, [](Env& e) { e.galliumDriver = "radeonsi"; }), kGl,
              true},
             {"a renderer named by hand", kAuto, with(Env{}, [](Env& e) { e.renderDriver = "opengl"; }), kGl,
              false},
             {"gl forced without a GPU", kGl, Env{}, kGl, false},
             {"gl forced under llvmpipe", kGl, with(Env{}, [](Env& e) { e.galliumDriver = "llvmpipe"; }), kGl,
              false},
             {"surface forced with a GPU", kSurface, gpu, kSurface, false},
         }) {
        WindowRendererChoice::Decision d = WindowRendererChoice::Choose(c.asked, c.environment);
        EXPECT_EQ(d.renderer, c.chosen) << c.what;
        EXPECT_EQ(d.checkMadeRenderer, c.checked) << c.what;
        EXPECT_FALSE(d.reason.empty()) << c.what;
    }

    // A made renderer that rasterises on the processor after all.
    EXPECT_EQ(WindowRendererChoice::ProcessorRasteriser("opengl", "AMD Radeon RX 6600 (radeonsi)", true), "");
    EXPECT_EQ(WindowRendererChoice::ProcessorRasteriser("direct3d11", "", true), "");
    // The driver name and flag match the first call above, which gives the opposite answer, so the
    // verdict has to come from the GL renderer's text. The names sit inside longer strings and in
    // differing case.
    for (const char* gl :
         {"llvmpipe (LLVM 15.0.6, 256 bits)", "Software Rasterizer (softpipe)", "Mesa SWRAST"}) {
        EXPECT_NE(WindowRendererChoice::ProcessorRasteriser("opengl", gl, true), "") << gl;
    }
    EXPECT_NE(WindowRendererChoice::ProcessorRasteriser("software", "", false), "");
}

}  // namespace
