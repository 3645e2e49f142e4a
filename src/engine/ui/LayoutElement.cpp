#include "engine/ui/LayoutElement.h"

#include "engine/serial/ClassBuilder.h"

namespace engine {

LayoutElement::~LayoutElement() = default;

// Sizes as [width, height]; -1 leaves one unset.
ENGINE_REGISTER_CLASS(LayoutElement, "engine.LayoutElement") {
    c.Field("ignoreLayout", &LayoutElement::ignoreLayout_);
    c.Field("minSize", &LayoutElement::min_);
    c.Field("preferredSize", &LayoutElement::preferred_);
    c.Field("flexibleSize", &LayoutElement::flexible_);
}

}  // namespace engine
