#pragma once

#include <optional>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/serial/Reflect.h"
#include "engine/ui/CutoutOverlay.h"
#include "engine/ui/Graphic.h"

namespace stockroom {

// An invisible cover over the top bar that catches presses while a window is on screen. The bar
// is drawn over the windows, so that a reward's icons are seen landing in its counters, but its
// buttons must not open a second window over the first: the settings' Home button would hide the
// game screen under an open result window, leaving that window's buttons over the main menu with
// no board to act on. The bar takes presses again as soon as no window is shown.
//
// The bar is drawn over the game screen's tutorial too, so while the tutorial's dim is on the
// cover carries it over the bar: dimmed alike, catching every press outside the dim's hole, which
// reaches the bar only at the last step, on the cash counter.
class TopBarShield : public engine::Graphic {
    ENGINE_CLASS(TopBarShield, engine::Graphic)
public:
    // The tutorial's dim, set by the guide when it wakes; null, or off, while there is none.
    static inline engine::Ref<engine::CutoutOverlay> Dim;

    engine::Color DrawColor() const override;
    void PopulateMesh(engine::MeshSink& sink) override;
    bool HitTest(glm::vec2 localPoint) const override;

    // Whether the panel manager shows a window (a panel of the window layer) now.
    static bool WindowShown();

private:
    // The tutorial's dim while it is on screen.
    static const engine::CutoutOverlay* ActiveDim();
};

}  // namespace stockroom
