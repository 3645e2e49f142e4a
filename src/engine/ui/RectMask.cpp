/*
 * Registers the mask under its serialized name, with no fields.
 */
#include "engine/ui/RectMask.h"

#include "engine/serial/ClassBuilder.h"

namespace engine {

RectMask::~RectMask() = default;

ENGINE_REGISTER_CLASS(RectMask, "engine.RectMask") {}

}  // namespace engine
