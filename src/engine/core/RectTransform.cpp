/*
 * Works out where an object sits from its anchors, pivot and size delta, and builds local and
 * world transforms on top of that. A rect needs its parent's rect, so a lookup can climb to the
 * root, and the answer is cached until a layout version shared by every transform moves on. World
 * positions and matrices are not cached but rebuilt by walking the ancestors. Anchored position,
 * depth, rotation and scale do not affect a rect, so writing them leaves the layout version alone.
 */
#include "engine/core/RectTransform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/GameObject.h"

namespace engine {

void RectTransform::SetSizeWithCurrentAnchors(glm::vec2 size) {
    Rect parent = ParentRect();
    // Solves the size formula in ComputeRect for the size delta. With anchors 0 and 1 on a parent
    // 800 wide, a size of 300 stores 300 - 800 = -500.
    SetRectInput(sizeDelta_, size - (anchorMax_ - anchorMin_) * parent.size());
}

glm::vec2 RectTransform::offsetMin() const {
    return anchoredPosition_ - sizeDelta_ * pivot_;
}

glm::vec2 RectTransform::offsetMax() const {
    return anchoredPosition_ + sizeDelta_ * (glm::vec2(1) - pivot_);
}

void RectTransform::SetOffsetMin(glm::vec2 v) {
    // Taken before the size is written, because offsetMin() reads it. With pivot 0.5, position 10
    // and size 100 the offsets are -40 and 60; a new minimum of -20 gives change 20, size 80 and
    // position 20, so the maximum stays at 60.
    glm::vec2 change = v - offsetMin();
    SetRectInput(sizeDelta_, sizeDelta_ - change);
    ViewChanges::Set(anchoredPosition_, anchoredPosition_ + change * (glm::vec2(1) - pivot_));
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    glm::vec2 change = v - offsetMax();
    SetRectInput(sizeDelta_, sizeDelta_ + change);
    // The pivot takes its share of the growth, which keeps offsetMin in place: with pivot 0 the
    // position does not move, with pivot 1 it moves by the full change.
    ViewChanges::Set(anchoredPosition_, anchoredPosition_ + change * pivot_);
}

Rect RectTransform::ParentRect() const {
    GameObject* p = gameObject() != nullptr ? gameObject()->parent() : nullptr;
    if (p == nullptr) {
        // An empty rect cancels the anchor term, so a root's size is its size delta alone.
        return Rect{0, 0, 0, 0};
    }
    return p->transform().rect();
}

Rect RectTransform::rect() const {
    // The cached version starts at 0 and the shared one at 1, so the first call always computes.
    if (rectVersion_ != layoutVersion_) {
        rect_ = ComputeRect();
        rectVersion_ = layoutVersion_;
    }
    return rect_;
}

Rect RectTransform::ComputeRect() const {
    Rect parent = ParentRect();
    glm::vec2 size = (anchorMax_ - anchorMin_) * parent.size() + sizeDelta_;
    return Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

glm::vec2 RectTransform::AnchorReference() const {
    Rect parent = ParentRect();
    // The pivot picks a point between the two anchors. With anchors 0 and 1, pivot 0.25 and a
    // parent spanning -400 to 400, the reference is -400 + 0.25 * 800 = -200.
    glm::vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return parent.min() + anchor * parent.size();
}

glm::vec3 RectTransform::localPosition() const {
    glm::vec2 p = AnchorReference() + anchoredPosition_;
    return {p.x, p.y, localZ_};
}

void RectTransform::SetLocalPosition(glm::vec3 p) {
    ViewChanges::Set(anchoredPosition_, glm::vec2(p) - AnchorReference());
    ViewChanges::Set(localZ_, p.z);
}

glm::vec3 RectTransform::localEulerAngles() const {
    // The inverse of EulerToRotation: the rotation is y · x · z.
    float y, x, z;
    glm::extractEulerAngleYXZ(glm::mat4_cast(localRotation_), y, x, z);
    glm::vec3 e = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        // Extracted angles lie between -180 and 180, so one added turn is enough: -90 reads as
        // 270.
        if (e[i] < 0) {
            e[i] += 360.0f;
        }
    }
    return e;
}

glm::quat RectTransform::EulerToRotation(glm::vec3 degrees) {
    // Applied z, then x, then y, as rect layout engines do.
    glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

void RectTransform::SetLocalEulerAngles(glm::vec3 degrees) {
    ViewChanges::Set(localRotation_, EulerToRotation(degrees));
}

glm::mat4 RectTransform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1), localPosition());
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 RectTransform::LocalToWorldMatrix() const {
    glm::mat4 m = LocalMatrix();
    // Each parent multiplies from the left, so a point passes through the nearest parent first and
    // the root last.
    for (GameObject* p = gameObject()->parent(); p != nullptr; p = p->parent()) {
        m = p->transform().LocalMatrix() * m;
    }
    return m;
}

glm::mat4 RectTransform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

glm::vec3 RectTransform::position() const {
    return glm::vec3(LocalToWorldMatrix()[3]);
}

void RectTransform::SetPosition(glm::vec3 world) {
    GameObject* p = gameObject()->parent();
    glm::vec3 local = p == nullptr ? world : p->transform().InverseTransformPoint(world);
    SetLocalPosition(local);
}

glm::quat RectTransform::rotation() const {
    glm::quat q = localRotation_;
    for (GameObject* p = gameObject()->parent(); p != nullptr; p = p->parent()) {
        q = p->transform().localRotation_ * q;
    }
    return q;
}

void RectTransform::SetRotation(glm::quat world) {
    GameObject* p = gameObject()->parent();
    // Undoing the parent's world rotation first makes rotation() give back the requested value.
    ViewChanges::Set(localRotation_, p == nullptr ? world : glm::inverse(p->transform().rotation()) * world);
}

glm::vec3 RectTransform::lossyScale() const {
    glm::vec3 s = localScale_;
    for (GameObject* p = gameObject()->parent(); p != nullptr; p = p->parent()) {
        s *= p->transform().localScale_;
    }
    return s;
}

glm::vec3 RectTransform::TransformPoint(glm::vec3 local) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1));
}

glm::vec3 RectTransform::InverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1));
}

void RectTransform::GetWorldCorners(glm::vec3 corners[4]) const {
    Rect r = rect();
    glm::mat4 m = LocalToWorldMatrix();
    corners[0] = glm::vec3(m * glm::vec4(r.x, r.y, 0, 1));
    corners[1] = glm::vec3(m * glm::vec4(r.x, r.y + r.height, 0, 1));
    corners[2] = glm::vec3(m * glm::vec4(r.x + r.width, r.y + r.height, 0, 1));
    corners[3] = glm::vec3(m * glm::vec4(r.x + r.width, r.y, 0, 1));
}

void RectTransform::SetWorldMatrix(const glm::mat4& world) {
    GameObject* p = gameObject()->parent();
    glm::mat4 local = p == nullptr ? world : p->transform().WorldToLocalMatrix() * world;
    glm::vec3 scale, translation, skew;
    glm::vec4 perspective;
    glm::quat rotation;
    // On failure nothing has been written yet, so the transform keeps its old values.
    if (!glm::decompose(local, scale, rotation, translation, skew, perspective)) {
        return;
    }
    // Skew and perspective are dropped, as only translation, rotation and scale can be stored.
    ViewChanges::Set(localScale_, scale);
    ViewChanges::Set(localRotation_, glm::normalize(rotation));
    SetLocalPosition(translation);
}

}  // namespace engine
