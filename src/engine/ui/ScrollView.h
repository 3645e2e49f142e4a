#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/core/ViewChanges.h"
#include "engine/input/PointerHandlers.h"
#include "engine/serial/Reflect.h"

namespace engine {

// Moves its content inside a viewport by drag and mouse wheel, on the axes switched on, and on
// those axes keeps the content covering the viewport (content smaller than the viewport sits at its
// top or left edge). Put a
// RectMask on the viewport to clip the content, and a raycast-target graphic on it (a transparent
// image will do) so drags on empty space are caught.
class ScrollView : public Behaviour, public DragHandler, public ScrollHandler {
    ENGINE_CLASS(ScrollView, Behaviour)
public:
    Ref<RectTransform> content() const { return content_; }
    void SetContent(RectTransform* t) {
        content_ = t;
        ViewChanges::Note();
    }
    // The visible window; the scroll view's own rect when unset.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* t) {
        viewport_ = t;
        ViewChanges::Note();
    }
    bool horizontal() const { return horizontal_; }
    bool vertical() const { return vertical_; }
    void SetHorizontal(bool on) { ViewChanges::Set(horizontal_, on); }
    void SetVertical(bool on) { ViewChanges::Set(vertical_, on); }
    // Reference units per wheel notch.
    float scrollSensitivity() const { return scrollSensitivity_; }
    void SetScrollSensitivity(float s) { ViewChanges::Set(scrollSensitivity_, s); }

    // 0 at the left / bottom end, 1 at the right / top end; 1 on an axis with nothing to scroll
    // vertically, 0 horizontally.
    glm::vec2 normalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 p);

    // Moves the content by a distance in root-canvas units (within its limits).
    void ScrollBy(glm::vec2 canvasDelta);
    void ClampContent();

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

private:
    // Content bounds in viewport space.
    Rect ContentBounds() const;
    // Moves the content by a distance given in viewport space.
    void MoveContent(glm::vec2 viewportDelta);

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool horizontal_ = false;
    bool vertical_ = true;
    float scrollSensitivity_ = 40;
};

}  // namespace engine
