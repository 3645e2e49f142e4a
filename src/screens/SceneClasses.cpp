// The scene components of other layers that carry no class registration of their own, registered
// here so that the scenes can name them. A layer that later registers one of them itself wins:
// registering a class a second time keeps the first registration.
#include "ads/AfControl.h"
#include "ads/MaxControl.h"
#include "cashout/LocalWebView.h"
#include "engine/serial/ClassBuilder.h"

namespace stockroom {
namespace {

[[maybe_unused]] const engine::ClassInfo& maxControlClass =
    engine::ClassRegistry::Register<MaxControl, engine::Behaviour>("stockroom.MaxControl",
                                                                   [](engine::ClassBuilder<MaxControl>&) {});

[[maybe_unused]] const engine::ClassInfo& afControlClass =
    engine::ClassRegistry::Register<AfControl, engine::Behaviour>("stockroom.AfControl",
                                                                  [](engine::ClassBuilder<AfControl>&) {});

[[maybe_unused]] const engine::ClassInfo& localWebViewClass =
    engine::ClassRegistry::Register<LocalWebView, engine::Behaviour>(
        "stockroom.LocalWebView", [](engine::ClassBuilder<LocalWebView>& c) {
            c.Field("stuckPanel", &LocalWebView::stuckPanel);
            c.Field("dependResources", &LocalWebView::dependResources);
        });

}  // namespace
}  // namespace stockroom
