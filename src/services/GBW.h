#pragma once

#include "engine/core/Behaviour.h"
#include "engine/input/PointerHandlers.h"
#include "engine/serial/Reflect.h"

namespace stockroom {

// Closes the panel it belongs to when its area is tapped (a window's dimmed backdrop). The panel
// is the one on its parent object; its area needs a graphic that catches taps.
class GBW : public engine::Behaviour, public engine::PointerClickHandler {
    ENGINE_CLASS(GBW, engine::Behaviour)
public:
    // Hides the parent's panel without forcing its destruction.
    void OnPointerClick(engine::PointerEventData& e) override;
};

}  // namespace stockroom
