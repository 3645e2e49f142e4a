#include "engine/render/WindowRenderBackend.h"

#include <optional>
#include <stdexcept>

#include "engine/input/InputModule.h"
#include "engine/input/Keyboard.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlLibrary.h"

namespace engine {
namespace {

// Touch ids are 64-bit; the input module's are ints, and the mouse is -1.
int FingerPointer(SDL_FingerID id) {
    return static_cast<int>(id & 0x3FFFFFFF);
}

}  // namespace

WindowRenderBackend::WindowRenderBackend(WindowOptions options) {
    SdlLibrary::EnsureVideo();
    window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                         options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        throw std::runtime_error("window cannot be opened: " + SdlLibrary::LastError());
    }
    Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (renderer_ == nullptr) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_ == nullptr) {
        std::string error = SdlLibrary::LastError();
        SDL_DestroyWindow(window_);
        throw std::runtime_error("window renderer cannot start: " + error);
    }
    SDL_RendererInfo info;
    targets_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    MakeDrawer();
    SyncScreen();
}

WindowRenderBackend::~WindowRenderBackend() {
    drawer_.reset();
    if (target_ != nullptr) {
        SDL_DestroyTexture(target_);
    }
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

void WindowRenderBackend::MakeDrawer() {
    drawer_ = std::make_unique<SdlDrawer>(
        renderer_, targets_ ? SdlDrawer::Target::KeepsPixels : SdlDrawer::Target::Undefined);
}

bool WindowRenderBackend::EnsureTarget(glm::ivec2 size) {
    if (!targets_ || size.x <= 0 || size.y <= 0) {
        return false;
    }
    int w = 0;
    int h = 0;
    if (target_ != nullptr && SDL_QueryTexture(target_, nullptr, nullptr, &w, &h) == 0 && w == size.x &&
        h == size.y) {
        return true;
    }
    if (target_ != nullptr) {
        SDL_DestroyTexture(target_);
    }
    target_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, size.x, size.y);
    if (target_ == nullptr) {
        // Drawn straight to the back buffer, whole every frame, from now on.
        targets_ = false;
        MakeDrawer();
        return false;
    }
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    drawer_->Invalidate();
    return true;
}

glm::ivec2 WindowRenderBackend::OutputSize() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {w, h};
}

void WindowRenderBackend::SyncScreen() {
    glm::ivec2 size = OutputSize();
    if (size.x > 0 && size.y > 0 && (size.x != Screen::width() || size.y != Screen::height())) {
        Screen::SetSize(size.x, size.y);
    }
}

// The back buffer holds nothing certain after a present, so frames are drawn into a texture that
// keeps its pixels, where only what changed is drawn again, and the texture is copied to the
// screen.
void WindowRenderBackend::Submit(const DrawList& frame) {
    if (EnsureTarget(frame.size())) {
        SDL_SetRenderTarget(renderer_, target_);
        drawer_->Draw(frame);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    } else {
        drawer_->Draw(frame);
    }
    SDL_RenderPresent(renderer_);
}

glm::vec2 WindowRenderBackend::ToPixels(float x, float y) const {
    int ww = 1;
    int wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    glm::ivec2 out = OutputSize();
    return {x * out.x / std::max(ww, 1), y * out.y / std::max(wh, 1)};
}

namespace {

std::optional<Keyboard::Key> KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_BACKSPACE:
            return Keyboard::Key::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Keyboard::Key::Enter;
        case SDLK_TAB:
            return Keyboard::Key::Tab;
        case SDLK_ESCAPE:
            return Keyboard::Key::Escape;
        case SDLK_DELETE:
            return Keyboard::Key::Delete;
        case SDLK_LEFT:
            return Keyboard::Key::Left;
        case SDLK_RIGHT:
            return Keyboard::Key::Right;
        case SDLK_UP:
            return Keyboard::Key::Up;
        case SDLK_DOWN:
            return Keyboard::Key::Down;
        case SDLK_HOME:
            return Keyboard::Key::Home;
        case SDLK_END:
            return Keyboard::Key::End;
        default:
            return std::nullopt;
    }
}

}  // namespace

bool WindowRenderBackend::PumpEvents(InputModule* input) {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT:
                closeRequested_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    SyncScreen();
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                drawer_->Invalidate();
                break;
            case SDL_TEXTINPUT:
                Keyboard::SendText(e.text.text);
                break;
            case SDL_KEYDOWN:
                if (auto key = KeyOf(e.key.keysym.sym)) {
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
                        input->PointerDown(InputModule::kMousePointer, p);
                    } else {
                        input->PointerUp(InputModule::kMousePointer, p);
                    }
                }
                break;
            case SDL_MOUSEMOTION:
                if (input != nullptr && e.motion.which != SDL_TOUCH_MOUSEID) {
                    input->PointerMove(InputModule::kMousePointer, ToPixels(static_cast<float>(e.motion.x),
                                                                            static_cast<float>(e.motion.y)));
                }
                break;
            case SDL_MOUSEWHEEL:
                if (input != nullptr && e.wheel.which != SDL_TOUCH_MOUSEID) {
                    int mx = 0;
                    int my = 0;
                    SDL_GetMouseState(&mx, &my);
                    float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                    input->Scroll(ToPixels(static_cast<float>(mx), static_cast<float>(my)),
                                  {e.wheel.preciseX * dir, e.wheel.preciseY * dir});
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION:
                if (input != nullptr) {
                    glm::ivec2 out = OutputSize();
                    glm::vec2 p(e.tfinger.x * out.x, e.tfinger.y * out.y);
                    int id = FingerPointer(e.tfinger.fingerId);
                    if (e.type == SDL_FINGERDOWN) {
                        input->PointerDown(id, p);
                    } else if (e.type == SDL_FINGERUP) {
                        input->PointerUp(id, p);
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
