#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/webview/WebView.h"

namespace engine {

// Carries one web view on its scene object, so that destroying the object is what closes the
// view: the view is pumped once per frame while the component is live, and closed and freed when
// the component is destroyed.
class WebViewComponent : public Behaviour {
public:
    WebViewComponent() = default;
    ~WebViewComponent() override;

    // Takes the view; one already held is closed and freed first.
    void SetView(std::unique_ptr<WebView> view);
    // The view, or null before SetView and after destruction.
    WebView* View() const { return view_.get(); }

    void Update() override;
    void OnDestroy() override;

private:
    std::unique_ptr<WebView> view_;
};

}  // namespace engine
