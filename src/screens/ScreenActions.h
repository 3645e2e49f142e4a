#pragma once

#include <cstdint>
#include <string>

#include "panels/CommponentData.h"

namespace stockroom {

// What every screen's handlers share.
class ScreenActions {
public:
    // The click sound, when the sound controller is in the scene.
    static void PlayClick();
    // Adds `coins` (negative to spend) through the coin counter, or straight to the store when the
    // counter is not in the scene.
    static void AddCoins(int32_t coins);
    // Shows the panel class registered under the short name `className` with no data, without awaiting it.
    // The panel manager logs a failing show, a class this build does not contain among them; misuse is
    // logged here. Nothing else happens.
    static void ShowPanel(const std::string& className);
    // The same with a record for the panel.
    static void ShowPanel(const std::string& className, PanelData data);
    // The window sound, when the sound controller is in the scene.
    static void PlayWindow();
    // The floating hint, when the scene has one.
    static void Hint(const std::string& text);
};

}  // namespace stockroom
