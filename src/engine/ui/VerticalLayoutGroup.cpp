/*
 * Registers the vertical layout group for serialisation, with an empty registration body.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/serial/ClassBuilder.h"

namespace engine {

VerticalLayoutGroup::~VerticalLayoutGroup() = default;

ENGINE_REGISTER_CLASS(VerticalLayoutGroup, "engine.VerticalLayoutGroup") {}

}  // namespace engine
