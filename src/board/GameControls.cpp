#include "board/GameControls.h"

#include "engine/serial/ClassBuilder.h"

namespace stockroom {

ENGINE_REGISTER_CLASS(GameControls, "Stockroom.GameControls") {}

}  // namespace stockroom
