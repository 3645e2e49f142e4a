/*
 * Registers the class without fields of its own; the arranging is left to LayoutGroup, constructed
 * with axis 0.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/serial/ClassBuilder.h"

namespace engine {

HorizontalLayoutGroup::~HorizontalLayoutGroup() = default;

ENGINE_REGISTER_CLASS(HorizontalLayoutGroup, "engine.HorizontalLayoutGroup") {}

}  // namespace engine
