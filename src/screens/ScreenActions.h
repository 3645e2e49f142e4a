#pragma once

#include <cstdint>
#include <string>

namespace stockroom {

// What every screen's handlers share.
class ScreenActions {
public:
    // The click sound, when the sound controller is in the scene.
    static void PlayClick();
    // The window sound, likewise.
    static void PlayWindow();
    // Adds `coins` (negative to spend) through the coin counter, or straight to the store when the
    // counter is not in the scene.
    static void AddCoins(int32_t coins);
    // Shows the panel class registered under the short name `className` with no data, without awaiting it.
    // The panel manager logs a failing show; a class this build does not contain is logged here, and nothing
    // else happens.
    static void ShowPanel(const std::string& className);
};

}  // namespace stockroom
