/*
 * Sizes and places the children of a row or column, one axis at a time. The size queries go
 * through ComputeTotals, which combines what SizeOf reports for each child; Arrange works from the
 * same figures and hands each child to Place, which writes its anchors, size and position. No
 * result is kept between calls, so the group's own size on an axis has to be final before Arrange
 * runs on it.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/ui/LayoutUtility.h"

namespace engine {

// Padding as {"left": 10, "right": 10, "top": 20, "bottom": 0}; sides left out are 0.
template <>
struct SerialTraits<Padding> {
    static std::string TypeName() { return "padding"; }
    static Json Write(const Padding& p, WriteContext&) {
        return Json{{"left", p.left}, {"right", p.right}, {"top", p.top}, {"bottom", p.bottom}};
    }
    static void Read(const Json& j, Padding& out, ReadContext&) {
        if (!j.is_object()) {
            serial_detail::Expected("an object of left, right, top and bottom", j);
        }
        // Filled first and copied to out at the end, so an unknown side throws with out still
        // untouched.
        Padding p;
        for (auto& [key, value] : j.items()) {
            float* side = key == "left"     ? &p.left
                          : key == "right"  ? &p.right
                          : key == "top"    ? &p.top
                          : key == "bottom" ? &p.bottom
                                            : nullptr;
            if (side == nullptr) {
                throw SerialError("padding has no side '" + key + "'");
            }
            *side = serial_detail::Floating(value, "a number");
        }
        out = p;
    }
};

std::vector<RectTransform*> LayoutGroup::Children() const {
    std::vector<RectTransform*> out;
    GameObject* o = gameObject();
    for (size_t i = 0; i < o->childCount(); ++i) {
        GameObject* c = o->GetChild(i);
        if (LayoutUtility::TakesPartInLayout(*c)) {
            out.push_back(&c->transform());
        }
    }
    return out;
}

float LayoutGroup::PaddingOn(int axis) const {
    return axis == 0 ? padding_.left + padding_.right : padding_.top + padding_.bottom;
}

float LayoutGroup::PaddingStart(int axis) const {
    return axis == 0 ? padding_.left : padding_.top;
}

// A child whose size is not controlled reports its current size as both minimum and preferred, so
// it neither shrinks nor grows.
LayoutGroup::ChildSize LayoutGroup::SizeOf(RectTransform& child, int axis) const {
    ChildSize s;
    if (Controls(axis)) {
        s.min = LayoutUtility::MinSize(*child.gameObject(), axis);
        s.preferred = LayoutUtility::PreferredSize(*child.gameObject(), axis);
        s.flexible = LayoutUtility::FlexibleSize(*child.gameObject(), axis);
    } else {
        s.min = s.preferred = child.rect().size()[axis];
        s.flexible = 0;
    }
    // Expanding counts even without control: the child's slot then grows while the child keeps its
    // size.
    if (Expands(axis)) {
        s.flexible = std::max(s.flexible, 1.0f);
    }
    return s;
}

// Sums along the main axis, takes the largest across it. Children preferring 50 and 30 with
// spacing 10 and padding 5 on each side need 100 along and 60 across.
LayoutGroup::Totals LayoutGroup::ComputeTotals(int axis) const {
    auto children = Children();
    float pad = PaddingOn(axis);
    Totals t{0, 0, 0};
    bool along = axis == mainAxis_;
    for (RectTransform* c : children) {
        ChildSize s = SizeOf(*c, axis);
        if (along) {
            t.min += s.min;
            t.preferred += s.preferred;
            t.flexible += s.flexible;
        } else {
            t.min = std::max(t.min, s.min);
            t.preferred = std::max(t.preferred, s.preferred);
            t.flexible = std::max(t.flexible, s.flexible);
        }
    }
    // The empty check also keeps the unsigned size() - 1 from wrapping around.
    if (along && !children.empty()) {
        float gaps = spacing_ * static_cast<float>(children.size() - 1);
        t.min += gaps;
        t.preferred += gaps;
    }
    t.min += pad;
    // Preferred must not fall below the minimum: Arrange divides by their difference.
    t.preferred = std::max(t.preferred + pad, t.min);
    return t;
}

float LayoutGroup::MinSize(int axis) const {
    return ComputeTotals(axis).min;
}
float LayoutGroup::PreferredSize(int axis) const {
    return ComputeTotals(axis).preferred;
}
float LayoutGroup::FlexibleSize(int axis) const {
    return ComputeTotals(axis).flexible;
}

// Positions count from the left or top edge. With 200 available, 100 required, padding 10 on each
// side and a fraction of 0.5, the surplus is 80 and the start 10 + 40 = 50.
float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
    float available = transform().rect().size()[axis];
    float surplus = available - (requiredWithoutPadding + PaddingOn(axis));
    return PaddingStart(axis) + surplus * AlignmentFraction(childAlignment_)[axis];
}

void LayoutGroup::Place(RectTransform& child, int axis, float pos, float size, bool setSize) {
    // Anchor the axis to the group's left (x) or top (y) edge, keeping the child's size.
    glm::vec2 current = child.rect().size();
    glm::vec2 amin = child.anchorMin();
    glm::vec2 amax = child.anchorMax();
    // With both anchors at one point the size delta is the size itself. This changes the rect,
    // which is why the current size was read before.
    amin[axis] = amax[axis] = axis == 0 ? 0.0f : 1.0f;
    child.SetAnchors(amin, amax);
    glm::vec2 sd = child.sizeDelta();
    sd[axis] = setSize ? size : current[axis];
    child.SetSizeDelta(sd);
    float s = sd[axis];
    glm::vec2 ap = child.anchoredPosition();
    // The anchored position locates the pivot, and y grows upward while pos grows downward. For
    // pos 20, size 40 and a centred pivot, x becomes 40 and y becomes -40.
    ap[axis] = axis == 0 ? pos + s * child.pivot().x : -pos - s * (1 - child.pivot().y);
    child.SetAnchoredPosition(ap);
}

void LayoutGroup::Arrange(int axis) {
    auto children = Children();
    if (children.empty()) {
        return;
    }
    float size = transform().rect().size()[axis];
    bool control = Controls(axis);
    float alignment = AlignmentFraction(childAlignment_)[axis];

    if (axis != mainAxis_) {
        float inner = size - PaddingOn(axis);
        for (RectTransform* c : children) {
            ChildSize s = SizeOf(*c, axis);
            // A child without flexibility stops at its preferred size, a flexible one fills the
            // inner space. With 180 inside, minimum 20 and preferred 50, that gives 50 or 180. The
            // inner max keeps the upper bound from dropping below the minimum, which std::clamp
            // does not allow.
            float required = std::clamp(inner, s.min, s.flexible > 0 ? std::max(size, s.min) : s.preferred);
            float start = StartOffset(axis, required);
            if (control) {
                Place(*c, axis, start, required, true);
            } else {
                float own = c->rect().size()[axis];
                Place(*c, axis, start + (required - own) * alignment, 0, false);
            }
        }
        return;
    }

    Totals totals = ComputeTotals(axis);
    float pos = PaddingStart(axis);
    float flexibleShare = 0;
    float surplus = size - totals.preferred;
    // Spare space goes either to flexible children as extra size or, when none is flexible, into
    // shifting the whole block.
    if (surplus > 0) {
        if (totals.flexible == 0) {
            pos = StartOffset(axis, totals.preferred - PaddingOn(axis));
        } else {
            flexibleShare = surplus / totals.flexible;
        }
    }
    float lerp = 0;
    // How far between minimum (0) and preferred (1) the space reaches; equal totals would divide
    // by zero. Totals of 100 and 200 in a size of 150 give 0.5, so a child of 20 to 60 gets 40.
    // Below the minimum it stays 0 and the children run past the end.
    if (totals.min != totals.preferred) {
        lerp = std::clamp((size - totals.min) / (totals.preferred - totals.min), 0.0f, 1.0f);
    }
    for (RectTransform* c : children) {
        ChildSize s = SizeOf(*c, axis);
        float childSize = s.min + (s.preferred - s.min) * lerp + s.flexible * flexibleShare;
        if (control) {
            Place(*c, axis, pos, childSize, true);
        } else {
            // The child is aligned inside its slot. Two 50 wide children that expand in a bare 200
            // wide row get slots of 100, and a fraction of 0.5 puts each 25 into its slot.
            float own = c->rect().size()[axis];
            Place(*c, axis, pos + (childSize - own) * alignment, 0, false);
        }
        // Advances by the slot, not by the child's own size, so that expanded slots do not
        // overlap.
        pos += childSize + spacing_;
    }
}

// The main axis is not a field here because the constructor sets it.
ENGINE_REGISTER_CLASS(LayoutGroup, "engine.LayoutGroup") {
    c.Field("padding", &LayoutGroup::padding_);
    c.Field("spacing", &LayoutGroup::spacing_);
    c.Field("childAlignment", &LayoutGroup::childAlignment_);
    c.Field("childControlWidth", &LayoutGroup::controlWidth_);
    c.Field("childControlHeight", &LayoutGroup::controlHeight_);
    c.Field("childForceExpandWidth", &LayoutGroup::expandWidth_);
    c.Field("childForceExpandHeight", &LayoutGroup::expandHeight_);
}

}  // namespace engine
