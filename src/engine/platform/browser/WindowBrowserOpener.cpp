#include "engine/platform/browser/WindowBrowserOpener.h"

#include <emscripten.h>

namespace engine {
namespace {

// clang-format off
// window.open answers null when the browser blocked the tab (no user gesture, a popup blocker);
// the new tab is cut loose from the game's page at once.
EM_JS(int, OpenInNewTab, (const char* address), {
    const opened = window.open(UTF8ToString(address), "_blank");
    if (!opened) {
        return 0;
    }
    opened.opener = null;
    return 1;
});
// clang-format on

}  // namespace

bool WindowBrowserOpener::Open(const std::string& address) {
    if (!IsOpenableAddress(address)) {
        return false;
    }
    return OpenInNewTab(address.c_str()) != 0;
}

bool WindowBrowserOpener::OpenPage(const std::string& page) {
    if (!IsPageName(page)) {
        return false;
    }
    return OpenInNewTab(page.c_str()) != 0;
}

}  // namespace engine
