#pragma once

#include "engine/platform/BrowserOpener.h"

namespace engine {

// The browser build's system browser: a new tab, which learns nothing of the game's page.
class WindowBrowserOpener final : public BrowserOpener {
public:
    bool Open(const std::string& address) override;
};

}  // namespace engine
