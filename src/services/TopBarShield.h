#pragma once

#include <glm/vec2.hpp>

#include "engine/serial/Reflect.h"
#include "engine/ui/Graphic.h"

namespace stockroom {

// An invisible cover over the top bar that catches presses while a window is on screen. The bar
// is drawn over the windows, so that a reward's icons are seen landing in its counters, but its
// buttons must not open a second window over the first: the settings' Home button would hide the
// game screen under an open result window, leaving that window's buttons over the main menu with
// no board to act on. The bar takes presses again as soon as no window is shown.
class TopBarShield : public engine::Graphic {
    ENGINE_CLASS(TopBarShield, engine::Graphic)
public:
    void PopulateMesh(engine::MeshSink& sink) override;
    bool HitTest(glm::vec2 localPoint) const override;

    // Whether the panel manager shows a window (a panel of the window layer) now.
    static bool WindowShown();
};

}  // namespace stockroom
