#pragma once

#include "engine/platform/BrowserOpener.h"

namespace engine {

// The browser build's system browser: a new tab, which learns nothing of the game's page. The
// game's own pages are served beside it (tools/web/assemble copies them), so a page opens by its
// address relative to the game's.
class WindowBrowserOpener final : public BrowserOpener {
public:
    bool Open(const std::string& address) override;
    bool OpenPage(const std::string& page) override;
};

}  // namespace engine
