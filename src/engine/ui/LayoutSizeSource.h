#pragma once

namespace engine {

// A component with an opinion on its object's size in layouts: the minimum, the preferred size and
// the share of leftover space it takes (flexible). A negative value means no opinion. Where several
// components of one object answer, the highest priority wins, and the largest value among equals.
class LayoutSizeSource {
public:
    virtual ~LayoutSizeSource() = default;
    virtual float MinSize(int /*axis*/) const { return -1; }
    virtual float PreferredSize(int axis) const = 0;
    virtual float FlexibleSize(int /*axis*/) const { return -1; }
    virtual int LayoutPriority() const { return 0; }
};

}  // namespace engine
