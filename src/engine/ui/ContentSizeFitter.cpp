#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/LayoutUtility.h"

namespace engine {

void ContentSizeFitter::Apply(int axis) {
    Fit f = fit_[axis & 1];
    if (f == Fit::Unconstrained) {
        return;
    }
    const GameObject& o = *gameObject();
    float size = f == Fit::MinSize ? LayoutUtility::MinSize(o, axis) : LayoutUtility::PreferredSize(o, axis);
    RectTransform& t = transform();
    glm::vec2 s = t.rect().size();
    s[axis] = size;
    t.SetSizeWithCurrentAnchors(s);
}

}  // namespace engine
