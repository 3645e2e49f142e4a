/*
 * Registers the marker component under its class name, with nothing bound.
 */
#include "board/GameContainer.h"

#include "engine/serial/ClassBuilder.h"

namespace stockroom {

ENGINE_REGISTER_CLASS(GameContainer, "stockroom.GameContainer") {}

}  // namespace stockroom
