/*
 * Resizes the object's rect, one axis per call, to the minimum or preferred size that
 * LayoutUtility reports for it. An unconstrained axis is left as it is.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/ui/LayoutUtility.h"

namespace engine {

ContentSizeFitter::~ContentSizeFitter() = default;

void ContentSizeFitter::Apply(int axis) {
    Fit f = axis == 0 ? horizontalFit_ : verticalFit_;
    if (f == Fit::Unconstrained) {
        return;
    }
    const GameObject& o = *gameObject();
    float size = f == Fit::MinSize ? LayoutUtility::MinSize(o, axis) : LayoutUtility::PreferredSize(o, axis);
    RectTransform& t = transform();
    // The setter takes both axes, so the current size is read first and only the fitted component
    // is replaced.
    glm::vec2 s = t.rect().size();
    s[axis] = size;
    t.SetSizeWithCurrentAnchors(s);
}

ENGINE_REGISTER_CLASS(ContentSizeFitter, "engine.ContentSizeFitter") {
    c.Field("horizontalFit", &ContentSizeFitter::horizontalFit_);
    c.Field("verticalFit", &ContentSizeFitter::verticalFit_);
}

}  // namespace engine
