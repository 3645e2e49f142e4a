/*
 * Registers Camera as "engine.Camera" with one field, its background colour, under the name
 * "backgroundColor".
 */
#include "engine/render/Camera.h"

#include "engine/render/ColorSerialTraits.h"
#include "engine/serial/ClassBuilder.h"

namespace engine {

Camera::~Camera() = default;

ENGINE_REGISTER_CLASS(Camera, "engine.Camera") {
    c.Field("backgroundColor", &Camera::backgroundColor_);
}

}  // namespace engine
