#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ViewChanges.h"
#include "engine/serial/Reflect.h"
#include "engine/ui/Alignment.h"
#include "engine/ui/LayoutSizeSource.h"

namespace engine {

class RectTransform;

struct Padding {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
    bool operator==(const Padding&) const = default;
};

// Lays its active children out in a row (horizontal) or a column (vertical, top to bottom), in
// sibling order, inside its padding with `spacing` between them. When it controls the children's
// size on an axis it gives each its preferred size (between minimum and preferred when space is
// short, plus a share of leftover space by flexible size); otherwise it only places them. Space left
// over places the block by the child alignment. Children are anchored to the group's upper-left
// corner on the axes it lays out.
class LayoutGroup : public Behaviour, public LayoutSizeSource {
    ENGINE_CLASS(LayoutGroup, Behaviour)
public:
    const Padding& padding() const { return padding_; }
    void SetPadding(Padding p) { ViewChanges::Set(padding_, p); }
    float spacing() const { return spacing_; }
    void SetSpacing(float s) { ViewChanges::Set(spacing_, s); }
    Alignment childAlignment() const { return childAlignment_; }
    void SetChildAlignment(Alignment a) { ViewChanges::Set(childAlignment_, a); }
    bool childControlWidth() const { return controlWidth_; }
    bool childControlHeight() const { return controlHeight_; }
    void SetChildControlWidth(bool on) { ViewChanges::Set(controlWidth_, on); }
    void SetChildControlHeight(bool on) { ViewChanges::Set(controlHeight_, on); }
    bool childForceExpandWidth() const { return expandWidth_; }
    bool childForceExpandHeight() const { return expandHeight_; }
    void SetChildForceExpandWidth(bool on) { ViewChanges::Set(expandWidth_, on); }
    void SetChildForceExpandHeight(bool on) { ViewChanges::Set(expandHeight_, on); }

    // 0: a row, 1: a column.
    int mainAxis() const { return mainAxis_; }

    float MinSize(int axis) const override;
    float PreferredSize(int axis) const override;
    float FlexibleSize(int axis) const override;

    // Sets the children's sizes and positions on one axis (0 across, 1 up).
    void Arrange(int axis);

protected:
    explicit LayoutGroup(int mainAxis) : mainAxis_(mainAxis) {}

private:
    struct ChildSize {
        float min, preferred, flexible;
    };
    struct Totals {
        float min, preferred, flexible;
    };
    std::vector<RectTransform*> Children() const;
    ChildSize SizeOf(RectTransform& child, int axis) const;
    Totals ComputeTotals(int axis) const;
    bool Controls(int axis) const { return axis == 0 ? controlWidth_ : controlHeight_; }
    bool Expands(int axis) const { return axis == 0 ? expandWidth_ : expandHeight_; }
    float PaddingOn(int axis) const;
    float PaddingStart(int axis) const;
    float StartOffset(int axis, float requiredWithoutPadding) const;
    static void Place(RectTransform& child, int axis, float pos, float size, bool setSize);

    int mainAxis_;
    Padding padding_;
    float spacing_ = 0;
    Alignment childAlignment_ = Alignment::UpperLeft;
    bool controlWidth_ = false;
    bool controlHeight_ = false;
    bool expandWidth_ = false;
    bool expandHeight_ = false;
};

}  // namespace engine
