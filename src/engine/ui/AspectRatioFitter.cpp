/*
 * Derives a size of the wanted ratio from the parent's rect and writes it as an offset from
 * stretched anchors.
 */
#include "engine/ui/AspectRatioFitter.h"

#include "engine/core/RectTransform.h"
#include "engine/serial/ClassBuilder.h"

namespace engine {

AspectRatioFitter::~AspectRatioFitter() = default;

void AspectRatioFitter::Apply() {
    // Written as a negation so that a NaN ratio is refused too.
    if (aspectMode_ == Mode::None || !(aspectRatio_ > 0)) {
        return;
    }
    RectTransform& t = transform();
    glm::vec2 parent = t.ParentRect().size();
    if (!(parent.x > 0 && parent.y > 0)) {
        return;
    }
    // For a 400 by 200 parent and ratio 1, fitting goes by height to 200 by 200, enveloping by
    // width to 400 by 400.
    bool parentIsWider = parent.x / parent.y > aspectRatio_;
    bool byWidth = aspectMode_ == Mode::EnvelopeParent ? parentIsWider : !parentIsWider;
    glm::vec2 size =
        byWidth ? glm::vec2(parent.x, parent.x / aspectRatio_) : glm::vec2(parent.y * aspectRatio_, parent.y);
    t.SetAnchors({0, 0}, {1, 1});
    t.SetAnchoredPosition({0, 0});
    // With anchors on the parent's corners, the size delta is the difference from the parent's
    // size.
    t.SetSizeDelta(size - parent);
}

ENGINE_REGISTER_CLASS(AspectRatioFitter, "engine.AspectRatioFitter") {
    c.Field("aspectMode", &AspectRatioFitter::aspectMode_);
    c.Field("aspectRatio", &AspectRatioFitter::aspectRatio_);
}

}  // namespace engine
