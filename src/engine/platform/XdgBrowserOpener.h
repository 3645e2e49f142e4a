#pragma once

#include <string>

#include "engine/platform/BrowserOpener.h"

namespace engine {

// Hands an address to the desktop's opener program (xdg-open) by fork and exec with an argument
// vector: no shell ever sees the address. The program runs detached; Open returns once it has
// started (or failed to), without waiting for the browser. A page of the game's own goes as the
// file:// address of the installed file, checked to lie inside the assets.
class XdgBrowserOpener : public BrowserOpener {
public:
    // `program` is a path, or a name looked up in PATH.
    explicit XdgBrowserOpener(std::string program = "xdg-open");

    bool Open(const std::string& address) override;
    bool OpenPage(const std::string& page) override;

private:
    bool Start(const std::string& address);

    std::string program_;
};

}  // namespace engine
