#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/input/PointerHandlers.h"

namespace engine {
class ChromiumWebView;
class Image;
class WebViewComponent;
}  // namespace engine

namespace stockroom {

// Shows an open page inside the game's window: draws the browser's latest picture over the whole
// screen and hands the pointer and the keyboard to the page while it is open.
class WebViewScreen : public engine::Behaviour,
                      public engine::PointerDownHandler,
                      public engine::PointerUpHandler,
                      public engine::DragHandler,
                      public engine::ScrollHandler {
public:
    // Builds the screen on `host` (the web view's object) above everything else.
    static WebViewScreen* Attach(engine::GameObject& host, engine::WebViewComponent& view);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void OnScroll(engine::PointerEventData& e) override;

private:
    engine::ChromiumWebView* Browser() const;

    engine::Ref<engine::WebViewComponent> view_;
    engine::Ref<engine::Image> image_;
    uint64_t shownSerial_ = 0;
    int keyboard_ = 0;
};

}  // namespace stockroom
