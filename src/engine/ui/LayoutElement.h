#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/ViewChanges.h"
#include "engine/serial/Reflect.h"
#include "engine/ui/LayoutSizeSource.h"

namespace engine {

// Sizes set by hand for layout groups and size fitters (negative: not set), or the switch that
// takes the object out of its parent's layout.
class LayoutElement : public Behaviour, public LayoutSizeSource {
    ENGINE_CLASS(LayoutElement, Behaviour)
public:
    ~LayoutElement() override;

    bool ignoreLayout() const { return ignoreLayout_; }
    void SetIgnoreLayout(bool on) { ViewChanges::Set(ignoreLayout_, on); }
    void SetMinSize(int axis, float v) { min_[axis & 1] = v; }
    void SetPreferredSize(int axis, float v) { preferred_[axis & 1] = v; }
    void SetFlexibleSize(int axis, float v) { flexible_[axis & 1] = v; }

    float MinSize(int axis) const override { return min_[axis & 1]; }
    float PreferredSize(int axis) const override { return preferred_[axis & 1]; }
    float FlexibleSize(int axis) const override { return flexible_[axis & 1]; }
    int LayoutPriority() const override { return 1; }

private:
    bool ignoreLayout_ = false;
    glm::vec2 min_{-1, -1};
    glm::vec2 preferred_{-1, -1};
    glm::vec2 flexible_{-1, -1};
};

}  // namespace engine
