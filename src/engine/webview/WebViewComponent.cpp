#include "engine/webview/WebViewComponent.h"

#include <utility>

namespace engine {

WebViewComponent::~WebViewComponent() {
    if (view_) {
        view_->Close();
    }
}

void WebViewComponent::SetView(std::unique_ptr<WebView> view) {
    if (view_) {
        view_->Close();
    }
    view_ = std::move(view);
}

void WebViewComponent::Update() {
    if (view_) {
        view_->Pump();
    }
}

void WebViewComponent::OnDestroy() {
    // Moved out first, so a callback that looks at the component during Close sees no view.
    std::unique_ptr<WebView> view = std::move(view_);
    if (view) {
        view->Close();
    }
}

}  // namespace engine
