#pragma once

#include <string>

namespace engine {

// A message box on the desktop, for a failure a player started from a desktop icon would
// otherwise never see (the desktop entry has no terminal for standard error).
class ErrorBox {
public:
    // Shows `text` under `title` and waits until the player closes it. False when there is no
    // desktop to show it on.
    static bool Show(const std::string& title, const std::string& text);
};

}  // namespace engine
