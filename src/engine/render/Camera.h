#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/ViewChanges.h"
#include "engine/render/Color.h"
#include "engine/serial/Reflect.h"

namespace engine {

// The camera canvases are drawn through. Every canvas draws at the screen's scale; the camera
// supplies what shows where nothing is drawn.
class Camera : public Behaviour {
    ENGINE_CLASS(Camera, Behaviour)
public:
    ~Camera() override;

    Color backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(Color c) { ViewChanges::Set(backgroundColor_, c); }

private:
    Color backgroundColor_ = Color::Black();
};

}  // namespace engine
