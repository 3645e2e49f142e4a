/*
 * Runs the game's SDL window: opens it, settles which presenter draws into it, passes frames on
 * and turns SDL events into pointer, keyboard and screen-size changes. The constructor tries the
 * chosen renderer and falls back to the other kind where the options allow, reopening the window
 * if an attempt closed it. After that the presenter exists until the window closes, and the
 * sizing, drawing and event code relies on it. Pointer positions are converted to drawable pixels,
 * the same units that Screen is given.
 */
#include "engine/render/WindowRenderBackend.h"

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "engine/input/Keyboard.h"
#include "engine/input/PointerInput.h"
#include "engine/input/SdlKeys.h"
#include "engine/platform/Files.h"
#include "engine/render/AcceleratedPresenter.h"
#include "engine/render/PixelImage.h"
#include "engine/render/PngCodec.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlLibrary.h"
#include "engine/render/SurfacePresenter.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

// Touch ids are 64-bit; the input module's are ints, and the mouse is -1.
int FingerPointer(SDL_FingerID id) {
    // Keeping the low 30 bits gives an id from 0 to 1073741823, which can never be negative and so
    // never equals the mouse's -1. PumpEvents tells fingers apart by the full id, not by this one.
    return static_cast<int>(id & 0x3FFFFFFF);
}

}  // namespace

WindowRenderBackend::WindowRenderBackend(WindowOptions options) {
    SdlLibrary::EnsureVideo();
    // SDL's own vsync hint wins when it is set; the option is only the default.
    bool vsync = SDL_GetHintBoolean(SDL_HINT_RENDER_VSYNC, options.vsync ? SDL_TRUE : SDL_FALSE) == SDL_TRUE;
    WindowRendererChoice::Decision decision =
        WindowRendererChoice::Choose(options.renderer, WindowRendererChoice::Environment::Current());
    std::string reason = decision.reason;
    OpenWindow(options);
    // TryAccelerated runs only when GL was chosen. If it fails, it has already closed the window
    // and replaced `reason`.
    bool accelerated =
        decision.renderer == WindowRenderer::Gl && TryAccelerated(decision.checkMadeRenderer, vsync, reason);
    if (!accelerated) {
        // The window is gone after a failed GL attempt, but still open when the surface was chosen
        // from the start.
        if (window_ == nullptr) {
            OpenWindow(options);
        }
        try {
            presenter_ = std::make_unique<SurfacePresenter>(window_, vsync);
            renderer_ = WindowRenderer::Surface;
        } catch (const std::runtime_error& e) {
            // Some video drivers have no window surfaces (Wayland in SDL 2): a renderer then.
            reason = e.what();
            // An explicit request for the surface is not swapped for GL. Otherwise GL gets a try
            // without the rasteriser check, since nothing else is left to fall back to and a slow
            // renderer beats none. If that fails too, `reason` then tells of the GL failure.
            if (options.renderer == WindowRenderer::Surface || !TryAccelerated(false, vsync, reason)) {
                // The destructor does not run for an object whose constructor throws, so the
                // window is closed by hand. This does no harm if TryAccelerated closed it already.
                CloseWindow();
                throw std::runtime_error("window renderer cannot start: " + reason);
            }
        }
    }
    SDL_ShowWindow(window_);
    Log::Info("window: drawn with " + presenter_->Describe() + ", since " + reason);
    // Must follow the choice of presenter, which is what reports the drawable size.
    SyncScreen();
}

WindowRenderBackend::~WindowRenderBackend() {
    CloseWindow();
}

// Hidden until its renderer is settled, so that a window left for another one never shows.
void WindowRenderBackend::OpenWindow(const WindowOptions& options) {
    // With ALLOW_HIGHDPI the drawable may have more pixels than the window has units, which is why
    // ToPixels scales mouse positions.
    window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                         options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) {
        throw std::runtime_error("window cannot be opened: " + SdlLibrary::LastError());
    }
    // Below this the game's portrait layout has no room for the board and its bars.
    SDL_SetWindowMinimumSize(window_, kMinimumWidth, kMinimumHeight);
#ifndef __EMSCRIPTEN__
    // In the browser the tab shows the page's own icon; the browser build ships no window icon.
    if (!options.icon.empty()) {
        SetIcon(options.icon);
    }
#endif
}

// An icon that cannot be read or set is logged and otherwise ignored, so it never keeps the window
// from opening. It is called again whenever the constructor has to reopen the window, because an
// icon belongs to one window.
void WindowRenderBackend::SetIcon(const std::filesystem::path& icon) {
    // Cleared first, so that each early return below leaves it false.
    hasIcon_ = false;
    std::string error;
    std::shared_ptr<PixelImage> image;
    try {
        const std::vector<uint8_t> bytes = Files::Read(icon);
        image = PngCodec::Decode(std::as_bytes(std::span(bytes)), error);
    } catch (const std::exception& e) {
        // A file that cannot be read ends up like one that cannot be decoded: `image` stays null
        // and `error` says why.
        error = e.what();
    }
    if (image == nullptr) {
        Log::Warning("the window has no icon: " + icon.string() + " is not a readable PNG (" + error + ")");
        return;
    }
    // PixelImage keeps each pixel as one 32-bit ARGB word, which is SDL's ARGB8888.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image->pixels().data()), image->width(),
                                           image->height(), 32, image->width() * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        Log::Warning("the window has no icon: " + SdlLibrary::LastError());
        return;
    }
    // SDL keeps its own copy of the icon, so the surface can go right after. The surface only
    // borrows the pixels of `image`, which must live until this call is done; freeing the surface
    // leaves them alone.
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
    hasIcon_ = true;
}

void WindowRenderBackend::ToggleFullscreen() {
    // The desktop's own size, not a mode change: the screen keeps its resolution, and the layout
    // meets the new shape as it meets any resize.
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    // The direction comes from the window's own flags rather than from `fullscreen_`, so the
    // switch is right even if the window's state changed by another way.
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Log::Warning("the window cannot " + std::string(full ? "leave" : "go") +
                     " full screen: " + SdlLibrary::LastError());
        return;
    }
    // Reached only when SDL accepted the change; after a failure the old value stands.
    fullscreen_ = !full;
}

// The presenter goes first because it draws into this window and releases what it made for it.
// Both steps accept having nothing to close, so a second call does nothing.
void WindowRenderBackend::CloseWindow() {
    presenter_.reset();
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
}

// A GL renderer that cannot be made, or is left, takes its window with it: SDL made that one a GL
// window, and the surface is to have none.
bool WindowRenderBackend::TryAccelerated(bool checkRasteriser, bool vsync, std::string& reason) {
    std::string error;
    // `made` stays local until it is accepted, so `presenter_` is not touched by a failed attempt.
    std::unique_ptr<AcceleratedPresenter> made = AcceleratedPresenter::Make(window_, vsync, error);
    if (made == nullptr) {
        reason = "there is no accelerated renderer (" + Log::Shortened(error, 256) + ")";
        CloseWindow();
        return false;
    }
    if (checkRasteriser) {
        std::string why = WindowRendererChoice::ProcessorRasteriser(made->rendererName(), made->glRenderer(),
                                                                    made->accelerated());
        // An empty answer means no objection to this renderer; any other text is the reason for
        // leaving it.
        if (!why.empty()) {
            reason = why;
            // Must come before CloseWindow, which resets only `presenter_` and would destroy the
            // window while this presenter still used it.
            made.reset();
            CloseWindow();
            return false;
        }
    }
    presenter_ = std::move(made);
    renderer_ = WindowRenderer::Gl;
    return true;
}

glm::ivec2 WindowRenderBackend::OutputSize() const {
    return presenter_->OutputSize();
}

void WindowRenderBackend::SyncScreen() {
    glm::ivec2 size = OutputSize();
    // A size with a zero side is ignored and Screen keeps its last usable one. An unchanged size
    // is not set again.
    if (size.x > 0 && size.y > 0 && (size.x != Screen::width() || size.y != Screen::height())) {
        Screen::SetSize(size.x, size.y);
    }
}

void WindowRenderBackend::Submit(const DrawList& frame) {
    presenter_->Present(frame);
}

// The presenter decides whether anything is drawn: SurfacePresenter skips the work only while its
// surface still holds the last frame.
void WindowRenderBackend::SubmitUnchanged(const DrawList& frame) {
    presenter_->PresentUnchanged(frame);
}

// Puts the event in SDL's queue with this window's id, so the next PumpEvents handles it as if the
// system had sent it.
void WindowRenderBackend::PushWindowEvent(SDL_WindowEventID event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window_);
    e.window.event = static_cast<Uint8>(event);
    SDL_PushEvent(&e);
}

// Queues a press followed by its release. SDL_PushEvent copies the event, so the same one can be
// altered and pushed again.
void WindowRenderBackend::PushKey(SDL_Scancode scancode) {
    SDL_Event e{};
    e.key.windowID = SDL_GetWindowID(window_);
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

// Scales window units to drawable pixels: in a window 400 units wide with 800 pixels, x = 100
// becomes 100 * 800 / 400 = 200. The divisor is at least 1, so a window reported with no size does
// not divide by zero.
glm::vec2 WindowRenderBackend::ToPixels(float x, float y) const {
    int ww = 1;
    int wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    glm::ivec2 out = OutputSize();
    return {x * out.x / std::max(ww, 1), y * out.y / std::max(wh, 1)};
}

// Empties the queue. Without `input`, pointer, wheel and finger events are dropped while window,
// quit and key events still count. Once a quit has been seen this returns false on later calls
// too, as nothing here clears the request.
bool WindowRenderBackend::PumpEvents(PointerInput* input) {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        // Runs ahead of the switch and does not consume the event, so a window event can change
        // visibility and still reach the presenter below.
        if (visibility_.Handle(e) && onVisibility_) {
            onVisibility_(visibility_.visible());
        }
        switch (e.type) {
            case SDL_QUIT:
                closeRequested_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    presenter_->Resized();
                    SyncScreen();
                } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    // Uncovered parts may have lost their pixels, so even an unchanged frame must
                    // be sent again.
                    presenter_->Lost();
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                presenter_->Lost();
                break;
            case SDL_TEXTINPUT:
                Keyboard::SendText(e.text.text);
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.scancode == SDL_SCANCODE_F11 ||
                    (e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0)) {
                    // A held key repeats its key-down; without this test it would flip the window
                    // back and forth. Repeats of other keys do go through to Keyboard.
                    if (e.key.repeat == 0) {
                        ToggleFullscreen();
                    }
                } else if (auto key = SdlKeys::KeyOf(e.key.keysym.scancode)) {
                    Keyboard::SendKey(*key);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches arrive as finger events too; skip SDL's mouse copies of them.
                if (input != nullptr && e.button.which != SDL_TOUCH_MOUSEID &&
                    e.button.button == SDL_BUTTON_LEFT) {
                    glm::vec2 p = ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                    if (e.type == SDL_MOUSEBUTTONDOWN) {
                        input->PointerDown(PointerInput::kMousePointer, p);
                    } else {
                        input->PointerUp(PointerInput::kMousePointer, p);
                    }
                }
                break;
            case SDL_MOUSEMOTION:
                if (input != nullptr && e.motion.which != SDL_TOUCH_MOUSEID) {
                    input->PointerMove(PointerInput::kMousePointer, ToPixels(static_cast<float>(e.motion.x),
                                                                             static_cast<float>(e.motion.y)));
                }
                break;
            case SDL_MOUSEWHEEL:
                if (input != nullptr && e.wheel.which != SDL_TOUCH_MOUSEID) {
                    // The wheel position is asked for separately, in window units, so it needs the
                    // same conversion as a click.
                    int mx = 0;
                    int my = 0;
                    SDL_GetMouseState(&mx, &my);
                    // With flipped scrolling SDL reports the opposite signs, and multiplying by -1
                    // turns them back: a reported 2 becomes -2.
                    float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                    input->Scroll(ToPixels(static_cast<float>(mx), static_cast<float>(my)),
                                  {e.wheel.preciseX * dir, e.wheel.preciseY * dir});
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION:
                // A phone game takes one finger at a time, as a mouse: a second finger laid on the
                // screen while the first is down (a palm, a pinch) taps nothing.
                if (input != nullptr) {
                    // The first finger down takes the role and keeps it until it lifts.
                    if (e.type == SDL_FINGERDOWN && !finger_) {
                        finger_ = e.tfinger.fingerId;
                    }
                    // An empty `finger_` differs from any id, so a second finger still resting
                    // after the first has lifted stays ignored until it is laid down anew. The
                    // break leaves only the switch; the loop goes on to the next event.
                    if (finger_ != e.tfinger.fingerId) {
                        break;
                    }
                    glm::ivec2 out = OutputSize();
                    // SDL gives finger positions as fractions of the window, so they are
                    // multiplied by the pixel size directly instead of going through ToPixels: 0.5
                    // across 1080 pixels is 540.
                    glm::vec2 p(e.tfinger.x * out.x, e.tfinger.y * out.y);
                    int id = FingerPointer(e.tfinger.fingerId);
                    if (e.type == SDL_FINGERDOWN) {
                        input->PointerDown(id, p);
                    } else if (e.type == SDL_FINGERUP) {
                        input->PointerUp(id, p);
                        // Frees the role for the next finger laid down; without it no later touch
                        // would be taken.
                        finger_.reset();
                    } else {
                        input->PointerMove(id, p);
                    }
                }
                break;
            default:
                break;
        }
    }
    return !closeRequested_;
}

}  // namespace engine
