#pragma once

#include <string>

namespace stockroom {

// What every screen's handlers share.
class ScreenActions {
public:
    // The click sound, when the sound controller is in the scene.
    static void PlayClick();
    // Shows the panel class registered under the short name `className` with no data, without awaiting it.
    // The panel manager logs a failing show, a class this build does not contain among them; misuse is
    // logged here. Nothing else happens.
    static void ShowPanel(const std::string& className);
};

}  // namespace stockroom
