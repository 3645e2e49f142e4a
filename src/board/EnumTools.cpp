/*
 * Registers EnumTools under its class name, with no fields or methods bound.
 */
#include "board/EnumTools.h"

#include "engine/serial/ClassBuilder.h"

namespace stockroom {

ENGINE_REGISTER_CLASS(EnumTools, "stockroom.EnumTools") {}

}  // namespace stockroom
