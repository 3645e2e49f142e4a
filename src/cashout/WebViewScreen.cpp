#include "cashout/WebViewScreen.h"

#include <span>

#include "cashout/LocalWebView.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/input/Keyboard.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/util/Log.h"
#include "engine/webview/ChromiumWebView.h"
#include "engine/webview/WebViewComponent.h"

namespace stockroom {
namespace {

// Above every window of the game, and above the test ad network's overlay.
constexpr int kSortingOrder = 1000;

// Kept as an explicit table because the two enums are separate types; a key added to the keyboard
// needs its own case here to reach the page as itself.
engine::ChromiumWebView::Key ToBrowserKey(engine::Keyboard::Key key) {
    using K = engine::Keyboard::Key;
    using B = engine::ChromiumWebView::Key;
    switch (key) {
        case K::Backspace:
            return B::Backspace;
        case K::Enter:
            return B::Enter;
        case K::Tab:
            return B::Tab;
        case K::Escape:
            return B::Escape;
        case K::Delete:
            return B::Delete;
        case K::Left:
            return B::ArrowLeft;
        case K::Right:
            return B::ArrowRight;
        case K::Up:
            return B::ArrowUp;
        case K::Down:
            return B::ArrowDown;
        case K::Home:
            return B::Home;
        case K::End:
            return B::End;
    }
    // Reached only by a value that has no case above, which then acts as Escape.
    return B::Escape;
}

}  // namespace

WebViewScreen* WebViewScreen::Attach(engine::GameObject& host, engine::WebViewComponent& view) {
    auto* camera = host.AddComponent<engine::Camera>();
    auto* canvas = host.AddComponent<engine::Canvas>();
    canvas->SetWorldCamera(camera);
    canvas->SetSortingOrder(kSortingOrder);
    auto* picture = engine::GameObject::Create("Page", &host);
    // Anchors at opposite corners with a zero size delta make the picture follow the size of its
    // parent.
    picture->transform().SetAnchors({0, 0}, {1, 1});
    picture->transform().SetSizeDelta({0, 0});
    auto* image = picture->AddComponent<engine::Image>();
    // White until the first picture arrives, like a page that is still loading.
    image->SetColor(engine::Color::White());
    // view_ and image_ are filled in only after AddComponent returns, so code that may run during
    // that call has to cope with both being empty.
    auto* screen = picture->AddComponent<WebViewScreen>();
    screen->view_ = &view;
    screen->image_ = image;
    return screen;
}

// Null when the view is gone, has no browser yet, or is backed by another kind of web view.
engine::ChromiumWebView* WebViewScreen::Browser() const {
    engine::WebViewComponent* view = view_.Get();
    return view != nullptr ? dynamic_cast<engine::ChromiumWebView*>(view->View()) : nullptr;
}

void WebViewScreen::OnEnable() {
    engine::Ref<WebViewScreen> self(this);
    keyboard_ = engine::Keyboard::SetReceiver({
        [self](const std::string& text) {
            if (self && self->Browser() != nullptr) {
                self->Browser()->InsertText(text);
            }
        },
        [self](engine::Keyboard::Key key) {
            // Escape (and Android's back) always leaves the page, whatever the page does: a page
            // that hangs or never loaded must not hold the game's screen.
            if (key == engine::Keyboard::Key::Escape) {
                if (LocalWebView* host = LocalWebView::I.Get()) {
                    host->CloseWebView();
                }
                return;
            }
            if (self && self->Browser() != nullptr) {
                self->Browser()->PressKey(ToBrowserKey(key));
            }
        },
    });
}

void WebViewScreen::OnDisable() {
    // Passes back the number SetReceiver returned, which tells the keyboard whose registration to
    // end.
    engine::Keyboard::ClearReceiver(keyboard_);
}

void WebViewScreen::Update() {
    engine::ChromiumWebView* browser = Browser();
    engine::Image* image = image_.Get();
    if (browser == nullptr || image == nullptr) {
        return;
    }
    const auto& frame = browser->LatestFrame();
    // Serial 0 means no picture yet. Decoding is costly, so a frame already shown is skipped: with
    // serial 7 on screen, nothing happens until the browser reports another number.
    if (frame.serial == 0 || frame.serial == shownSerial_) {
        return;
    }
    // Recorded before decoding, so a broken picture is logged once and not again on every update.
    // The image keeps its previous sprite until a later frame decodes.
    shownSerial_ = frame.serial;
    try {
        auto bytes = std::as_bytes(std::span(frame.bytes.data(), frame.bytes.size()));
        image->SetSprite(engine::Sprite::Decode(bytes, "cash-out page"));
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("a picture of the cash-out page could not be shown: ") + e.what());
    }
}

void WebViewScreen::OnPointerDown(engine::PointerEventData& e) {
    if (auto* b = Browser()) {
        // The position is handed on unconverted, which relies on the page and the screen sharing
        // one coordinate system.
        b->MouseButtonEvent(e.position.x, e.position.y, engine::ChromiumWebView::MouseButton::Left, true);
    }
}

void WebViewScreen::OnPointerUp(engine::PointerEventData& e) {
    if (auto* b = Browser()) {
        b->MouseButtonEvent(e.position.x, e.position.y, engine::ChromiumWebView::MouseButton::Left, false);
    }
}

void WebViewScreen::OnBeginDrag(engine::PointerEventData& e) {
    OnDrag(e);
}

void WebViewScreen::OnDrag(engine::PointerEventData& e) {
    // A drag is plain mouse movement to the page; the button state comes from the separate down
    // and up events.
    if (auto* b = Browser()) {
        b->MouseMove(e.position.x, e.position.y);
    }
}

void WebViewScreen::OnEndDrag(engine::PointerEventData& e) {
    OnDrag(e);
}

void WebViewScreen::OnScroll(engine::PointerEventData& e) {
    if (auto* b = Browser()) {
        // Wheel notches to CSS pixels, the usual 100 per notch; the page scrolls down for y < 0.
        b->MouseWheel(e.position.x, e.position.y, -e.scrollDelta.x * 100, -e.scrollDelta.y * 100);
    }
}

}  // namespace stockroom
