/*
 * Registers the empty marker behaviour under its name, with no fields.
 */
#include "board/GameControls.h"

#include "engine/serial/ClassBuilder.h"

namespace stockroom {

ENGINE_REGISTER_CLASS(GameControls, "stockroom.GameControls") {}

}  // namespace stockroom
