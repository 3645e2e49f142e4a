#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/ViewChanges.h"

namespace engine {

// An axis-aligned rectangle: position of its lower-left corner and size.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    glm::vec2 size() const { return {width, height}; }
    bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

// Rectangle layout of an object inside its parent's rect, in reference units, y up.
// Anchors are fractions of the parent's rect; when min and max differ on an axis the object
// stretches with the parent, otherwise the size delta is the size. The pivot is the fraction of
// the object's own rect that sits at the anchored position.
class RectTransform final : public Component {
public:
    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 anchoredPosition() const { return anchoredPosition_; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(glm::vec2 v) { SetRectInput(anchorMin_, v); }
    void SetAnchorMax(glm::vec2 v) { SetRectInput(anchorMax_, v); }
    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        SetRectInput(anchorMin_, min);
        SetRectInput(anchorMax_, max);
    }
    void SetPivot(glm::vec2 v) { SetRectInput(pivot_, v); }
    void SetAnchoredPosition(glm::vec2 v) { ViewChanges::Set(anchoredPosition_, v); }
    void SetSizeDelta(glm::vec2 v) { SetRectInput(sizeDelta_, v); }
    // Size along each axis regardless of anchoring (sets the size delta to match).
    void SetSizeWithCurrentAnchors(glm::vec2 size);

    // Edges relative to the anchors: lower-left and upper-right corners.
    glm::vec2 offsetMin() const;
    glm::vec2 offsetMax() const;
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);

    // The object's rect in its own local space (pivot at the origin).
    Rect rect() const;
    // The parent's rect, or for a root the canvas size set on it as a root (sizeDelta).
    Rect ParentRect() const;

    glm::vec3 localPosition() const;
    void SetLocalPosition(glm::vec3 p);
    // Where the anchored position is measured from, in the parent's space: the local position is
    // this plus the anchored position.
    glm::vec2 AnchorReference() const;
    glm::quat localRotation() const { return localRotation_; }
    void SetLocalRotation(glm::quat q) { ViewChanges::Set(localRotation_, q); }
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);
    // Euler angles in degrees to a rotation, in the order the setter applies them.
    static glm::quat EulerToRotation(glm::vec3 degrees);
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalScale(glm::vec3 s) { ViewChanges::Set(localScale_, s); }

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;
    glm::vec3 position() const;
    void SetPosition(glm::vec3 world);
    glm::quat rotation() const;
    void SetRotation(glm::quat world);
    glm::vec3 lossyScale() const;
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;
    // The four corners of the rect in world space: lower-left, upper-left, upper-right, lower-right.
    void GetWorldCorners(glm::vec3 corners[4]) const;

    // Sets local position, rotation and scale so that the world matrix becomes `world`.
    void SetWorldMatrix(const glm::mat4& world);

    // Called by the owner when it leaves its parent: the rects below it follow another parent now.
    static void ParentChanged() {
        ++layoutVersion_;
        ViewChanges::Note();
    }

private:
    Rect ComputeRect() const;
    static void SetRectInput(glm::vec2& input, glm::vec2 v) {
        if (input != v) {
            input = v;
            ++layoutVersion_;
            ViewChanges::Note();
        }
    }

    // Rects are asked for many times a frame (layout, drawing, input), each asking its parent's in
    // turn up to the root, and change only in a few frames: each keeps its last answer until some
    // rect's anchors, pivot or size, or some object's parent, changes anywhere in the scene, which
    // all live on the main thread.
    static inline uint64_t layoutVersion_ = 1;
    mutable uint64_t rectVersion_ = 0;
    mutable Rect rect_;

    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 anchoredPosition_{0, 0};
    glm::vec2 sizeDelta_{100, 100};
    float localZ_ = 0;
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1, 1, 1};
};

}  // namespace engine
