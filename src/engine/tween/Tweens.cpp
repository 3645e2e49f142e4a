/*
 * Turns a request such as a fade or a move into a running tween and hands back a handle to it.
 * Values reached through std::function go into a heap node, whose ownership passes to the current
 * TweenManager. A caller's float and the RectTransform properties go through StartPooled and
 * TweenProperty instead, with accessors that capture nothing and receive the object as an
 * argument. Either way only the accessors and the end value are set up here; the start value is
 * read later, once the delay is over.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/RectTransform.h"
#include "engine/core/World.h"
#include "engine/tween/PooledTween.h"
#include "engine/tween/PooledTweens.h"
#include "engine/tween/SequenceTween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TypingTween.h"
#include "engine/tween/ValueTween.h"

namespace engine {
namespace {

TweenManager& Manager() {
    // Looked up afresh at each call, so a tween joins the manager that is current when it is made.
    return TweenManager::Current();
}

template <class T>
Tween Make(std::function<T()> getter, std::function<void(T)> setter, T end, float duration,
           const Object* target = nullptr) {
    auto node = std::make_unique<ValueTween<T>>(std::move(getter), std::move(setter), end, duration);
    // Without a target, targetId stays 0 and the tween is bound to nothing until SetTarget is
    // used.
    if (target != nullptr) {
        node->targetId = target->InstanceId();
    }
    return Manager().Add(std::move(node));
}

// Writes a float of the caller's in place.
struct FloatInPlace {
    using Context = float;
    using Value = float;
    // The context is the float itself, so the tween works on the caller's variable through its
    // address.
    static float Get(float& value) { return value; }
    static void Set(float& value, float v) { value = v; }
};

// What a float tween may cost in memory.
static_assert(sizeof(PooledTween<FloatInPlace>) == 64);

glm::quat FromEuler(glm::vec3 degrees) {
    return RectTransform::EulerToRotation(degrees);
}

}  // namespace

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end,
                 float duration) {
    return Make(std::move(getter), std::move(setter), end, duration);
}

Tween Tweens::To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, glm::vec2 end,
                 float duration) {
    return Make(std::move(getter), std::move(setter), end, duration);
}

Tween Tweens::To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 end,
                 float duration) {
    return Make(std::move(getter), std::move(setter), end, duration);
}

Tween Tweens::To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter, glm::vec4 end,
                 float duration) {
    return Make(std::move(getter), std::move(setter), end, duration);
}

Tween Tweens::To(float& value, float end, float duration) {
    // A bare float has no instance id to give, hence the 0: nothing stops this tween when the
    // float goes away.
    return StartPooled<FloatInPlace>(value, 0, end, duration);
}

Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> setter) {
    // The start is fixed at the call, however long the delay. T is spelled out because it can't be
    // deduced from a lambda.
    return Make<float>([from] { return from; }, std::move(setter), to, duration);
}

Tween Tweens::Fade(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter, float alpha,
                   float duration) {
    // Empty functions are passed on as empty: wrapped in the lambdas below they would look
    // callable and throw only once called.
    if (!getter || !setter) {
        return Make<float>(nullptr, nullptr, alpha, duration);
    }
    return Make<float>([getter] { return getter().a; },
                       [getter, setter](float a) {
                           // The colour is read again at each step, so red, green and blue set by
                           // others in between survive: (1, 0.5, 0, 1) at alpha 0.25 is written as
                           // (1, 0.5, 0, 0.25).
                           glm::vec4 c = getter();
                           c.a = a;
                           setter(c);
                       },
                       alpha, duration);
}

Tween Tweens::LocalMove(RectTransform& transform, glm::vec3 end, float duration) {
    return TweenProperty(
        transform, end, duration, [](RectTransform& t) { return t.localPosition(); },
        [](RectTransform& t, glm::vec3 p) { t.SetLocalPosition(p); });
}

// A single-axis move writes only its axis: the other keeps its anchored position as it is, where
// going through the local position would round it.
Tween Tweens::LocalMoveX(RectTransform& transform, float x, float duration) {
    return TweenProperty(
        transform, x, duration, [](RectTransform& t) { return t.localPosition().x; },
        [](RectTransform& t, float v) {
            // Turns the local x back into an anchored one: with the reference at 50, a local x of
            // 120 is written as 70. The reference is read at each step, so a change to it
            // mid-tween is followed.
            t.SetAnchoredPosition({v - t.AnchorReference().x, t.anchoredPosition().y});
        });
}

Tween Tweens::LocalMoveY(RectTransform& transform, float y, float duration) {
    return TweenProperty(
        transform, y, duration, [](RectTransform& t) { return t.localPosition().y; },
        [](RectTransform& t, float v) {
            // x is read back at each step rather than captured, so a tween of x can run alongside.
            t.SetAnchoredPosition({t.anchoredPosition().x, v - t.AnchorReference().y});
        });
}

Tween Tweens::AnchorPos(RectTransform& transform, glm::vec2 end, float duration) {
    // Writes both axes, so beside a single-axis tween of the same transform the one that runs
    // later in the frame wins.
    return TweenProperty(
        transform, end, duration, [](RectTransform& t) { return t.anchoredPosition(); },
        [](RectTransform& t, glm::vec2 p) { t.SetAnchoredPosition(p); });
}

Tween Tweens::AnchorPosX(RectTransform& transform, float x, float duration) {
    return TweenProperty(
        transform, x, duration, [](RectTransform& t) { return t.anchoredPosition().x; },
        [](RectTransform& t, float v) {
            t.SetAnchoredPosition({v, t.anchoredPosition().y});
        });
}

Tween Tweens::AnchorPosY(RectTransform& transform, float y, float duration) {
    return TweenProperty(
        transform, y, duration, [](RectTransform& t) { return t.anchoredPosition().y; },
        [](RectTransform& t, float v) {
            t.SetAnchoredPosition({t.anchoredPosition().x, v});
        });
}

Tween Tweens::Move(RectTransform& transform, glm::vec3 end, float duration) {
    return TweenProperty(
        transform, end, duration, [](RectTransform& t) { return t.position(); },
        [](RectTransform& t, glm::vec3 p) { t.SetPosition(p); });
}

Tween Tweens::Scale(RectTransform& transform, float uniform, float duration) {
    // All three axes get the value, z included: 0.5 becomes (0.5, 0.5, 0.5).
    return Scale(transform, glm::vec3(uniform), duration);
}

Tween Tweens::Scale(RectTransform& transform, glm::vec3 end, float duration) {
    return TweenProperty(
        transform, end, duration, [](RectTransform& t) { return t.localScale(); },
        [](RectTransform& t, glm::vec3 s) { t.SetLocalScale(s); });
}

Tween Tweens::Rotate(RectTransform& transform, glm::vec3 eulerDegrees, float duration) {
    // The end becomes a quaternion at the call, which keeps no count of turns: 370 degrees ends
    // like 10, and from 0 to 270 on one axis goes 90 degrees the other way.
    return TweenProperty(
        transform, FromEuler(eulerDegrees), duration, [](RectTransform& t) { return t.rotation(); },
        [](RectTransform& t, glm::quat q) { t.SetRotation(q); });
}

Tween Tweens::LocalRotate(RectTransform& transform, glm::vec3 eulerDegrees, float duration) {
    return TweenProperty(
        transform, FromEuler(eulerDegrees), duration, [](RectTransform& t) { return t.localRotation(); },
        [](RectTransform& t, glm::quat q) { t.SetLocalRotation(q); });
}

Tween Tweens::Type(std::function<void(const std::string&)> setter, std::string text, float duration,
                   bool richText) {
    return Manager().Add(
        std::make_unique<TypingTween>(std::move(setter), std::move(text), richText, duration));
}

Sequence Tweens::NewSequence() {
    // The manager owns the node; the returned Sequence is made from its id alone.
    return Sequence(Manager().Add(std::make_unique<SequenceTween>()).id());
}

int Tweens::Kill(const Object* target, bool complete) {
    // Only the current manager is asked, so tweens made under another one are neither stopped nor
    // counted.
    return Manager().KillTweensOf(target, complete);
}

bool Tweens::IsTweening(const Object* target) {
    return Manager().IsTweening(target);
}

size_t Tweens::ActiveCount() {
    return Manager().ActiveCount();
}

}  // namespace engine
