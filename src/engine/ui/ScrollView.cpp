/*
 * Scrolls by shifting the content's anchored position, with the limits worked out in the
 * viewport's local space. Drag and wheel input becomes a distance in canvas units, which is
 * converted to viewport space, applied and then clamped; setting a normalized position ends in the
 * same move and clamp. No scroll offset is stored: the position is measured from the content's
 * corners when needed, so it stays right when something else moves or resizes the content.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/ui/Canvas.h"

namespace engine {

RectTransform* ScrollView::viewport() const {
    RectTransform* v = viewport_.Get();
    return v != nullptr ? v : &transform();
}

// Takes the upright box around the four corners, so rotated or scaled content is measured too. The
// content must be set, which callers check first.
Rect ScrollView::ContentBounds() const {
    RectTransform* c = content_.Get();
    RectTransform* v = viewport();
    glm::vec3 corners[4];
    c->GetWorldCorners(corners);
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (auto& w : corners) {
        glm::vec2 p(v->InverseTransformPoint(w));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// The anchored position is in the parent's space, so the distance is converted by mapping both its
// ends and subtracting. That cancels the translation and leaves rotation and scale: under a parent
// at twice the viewport's scale, 10 viewport units become 5.
void ScrollView::MoveContent(glm::vec2 viewportDelta) {
    RectTransform* c = content_.Get();
    RectTransform* v = viewport();
    GameObject* parent = c->gameObject()->parent();
    if (parent == nullptr) {
        return;
    }
    RectTransform& p = parent->transform();
    glm::vec3 a = p.InverseTransformPoint(v->TransformPoint(glm::vec3(0)));
    glm::vec3 b = p.InverseTransformPoint(v->TransformPoint(glm::vec3(viewportDelta, 0)));
    c->SetAnchoredPosition(c->anchoredPosition() + glm::vec2(b - a));
}

void ScrollView::ClampContent() {
    if (!content_) {
        return;
    }
    Rect view = viewport()->rect();
    Rect bounds = ContentBounds();
    glm::vec2 shift(0);
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal_ : vertical_)) {
            continue;
        }
        float cmin = bounds.min()[axis], cmax = bounds.max()[axis];
        float vmin = view.min()[axis], vmax = view.max()[axis];
        // Larger content may leave no gap: with a view of 0 to 100, content at 20 to 220 shifts by
        // -20 and content at -150 to 50 by +50.
        if (cmax - cmin > vmax - vmin) {
            if (cmin > vmin) {
                shift[axis] = vmin - cmin;
            } else if (cmax < vmax) {
                shift[axis] = vmax - cmax;
            }
        } else {
            // Smaller content is pinned to the left or top edge; y points up, so the top is the
            // maximum.
            shift[axis] = axis == 0 ? vmin - cmin : vmax - cmax;
        }
    }
    // Ignores shifts of rounding size, so content already in place is not moved again.
    if (std::abs(shift.x) > 1e-4f || std::abs(shift.y) > 1e-4f) {
        MoveContent(shift);
    }
}

glm::vec2 ScrollView::normalizedPosition() const {
    if (!content_) {
        return {0, 1};
    }
    Rect view = viewport()->rect();
    Rect bounds = ContentBounds();
    glm::vec2 out(0, 1);
    for (int axis = 0; axis < 2; ++axis) {
        float range = bounds.size()[axis] - view.size()[axis];
        // With content 300 wide, a view of 100 and the content's left edge 50 before the view's,
        // this gives 50 / 200 = 0.25. Without a range the default above stands.
        if (range > 1e-4f) {
            out[axis] = std::clamp((view.min()[axis] - bounds.min()[axis]) / range, 0.0f, 1.0f);
        }
    }
    return out;
}

void ScrollView::SetNormalizedPosition(glm::vec2 n) {
    if (!content_) {
        return;
    }
    Rect view = viewport()->rect();
    Rect bounds = ContentBounds();
    glm::vec2 shift(0);
    for (int axis = 0; axis < 2; ++axis) {
        float range = bounds.size()[axis] - view.size()[axis];
        if (range > 1e-4f) {
            // The inverse of the reading above: 0.25 of a range of 200 puts the content's minimum
            // 50 before the view's.
            float wantedMin = view.min()[axis] - std::clamp(n[axis], 0.0f, 1.0f) * range;
            shift[axis] = wantedMin - bounds.min()[axis];
        }
    }
    MoveContent(shift);
    ClampContent();
}

void ScrollView::ScrollBy(glm::vec2 canvasDelta) {
    if (!content_) {
        return;
    }
    if (!horizontal_) {
        canvasDelta.x = 0;
    }
    if (!vertical_) {
        canvasDelta.y = 0;
    }
    Canvas* root = Canvas::RootCanvasOf(*gameObject());
    RectTransform* v = viewport();
    glm::vec2 local = canvasDelta;
    if (root != nullptr) {
        RectTransform& ct = root->transform();
        glm::vec3 a = v->InverseTransformPoint(ct.TransformPoint(glm::vec3(0)));
        glm::vec3 b = v->InverseTransformPoint(ct.TransformPoint(glm::vec3(canvasDelta, 0)));
        local = glm::vec2(b - a);
    }
    MoveContent(local);
    ClampContent();
}

// Nothing to prepare, as each drag event brings its own delta.
void ScrollView::OnBeginDrag(PointerEventData&) {}

void ScrollView::OnDrag(PointerEventData& e) {
    ScrollBy(Canvas::ScreenToCanvas(e.position) - Canvas::ScreenToCanvas(e.position - e.delta));
}

void ScrollView::OnEndDrag(PointerEventData&) {}

void ScrollView::OnScroll(PointerEventData& e) {
    glm::vec2 d = e.scrollDelta;
    // Wheel towards the user shows what lies further down (or right): the content moves up (left).
    glm::vec2 move(-d.x * scrollSensitivity_, -d.y * scrollSensitivity_);
    // A plain vertical wheel drives a view that scrolls only sideways: d.y of -1 at sensitivity 40
    // moves the content 40 to the left. The leftover vertical move is zeroed in ScrollBy.
    if (horizontal_ && !vertical_ && d.x == 0) {
        move.x = d.y * scrollSensitivity_;
    }
    ScrollBy(move);
}

ENGINE_REGISTER_CLASS(ScrollView, "engine.ScrollView") {
    c.Field("content", &ScrollView::content_);
    c.Field("viewport", &ScrollView::viewport_);
    c.Field("horizontal", &ScrollView::horizontal_);
    c.Field("vertical", &ScrollView::vertical_);
    c.Field("scrollSensitivity", &ScrollView::scrollSensitivity_);
}

}  // namespace engine
