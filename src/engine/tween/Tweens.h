#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {

class Object;
class RectTransform;

// Making tweens in the current world. Each starts advancing at the world's next tween pass,
// reads its start value when its delay is over, eases with OutQuad unless told otherwise and
// ends exactly on its end value. The transform helpers are bound to their transform: destroying
// it (or its object) stops them silently.
class Tweens {
public:
    // Any value through a getter and a setter; bind it with SetTarget to the object the setter
    // writes to, so that it stops when that object goes.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end,
                    float duration);
    static Tween To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, glm::vec2 end,
                    float duration);
    static Tween To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 end,
                    float duration);
    // Colours are RGBA.
    static Tween To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter, glm::vec4 end,
                    float duration);
    // A float of the caller's, written in place with no getter or setter to call: the float
    // must outlive the tween, or the tween be bound with SetTarget to the object that holds it.
    static Tween To(float& value, float end, float duration);
    // A number from `from` to `to`, handed to `setter` at every step (a counter's shown value).
    static Tween Value(float from, float to, float duration, std::function<void(float)> setter);
    // Only the alpha of a colour, so that a colour tween may run alongside.
    static Tween Fade(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter, float alpha,
                      float duration);

    static Tween LocalMove(RectTransform& transform, glm::vec3 end, float duration);
    static Tween LocalMoveX(RectTransform& transform, float x, float duration);
    static Tween LocalMoveY(RectTransform& transform, float y, float duration);
    static Tween AnchorPos(RectTransform& transform, glm::vec2 end, float duration);
    static Tween AnchorPosX(RectTransform& transform, float x, float duration);
    static Tween AnchorPosY(RectTransform& transform, float y, float duration);
    // World position.
    static Tween Move(RectTransform& transform, glm::vec3 end, float duration);
    static Tween Scale(RectTransform& transform, float uniform, float duration);
    static Tween Scale(RectTransform& transform, glm::vec3 end, float duration);
    // To Euler angles in degrees (the transform's own convention), along the shortest arc: world
    // rotation, and local rotation.
    static Tween Rotate(RectTransform& transform, glm::vec3 eulerDegrees, float duration);
    static Tween LocalRotate(RectTransform& transform, glm::vec3 eulerDegrees, float duration);

    // Types `text` out through `setter`, one visible character after another; with `richText`
    // tags are never cut and every prefix is balanced markup. The text is written only when the
    // count of characters shown changes, starting from none.
    static Tween Type(std::function<void(const std::string&)> setter, std::string text, float duration,
                      bool richText = true);

    static Sequence NewSequence();

    // Stops every tween bound to `target` (see TweenManager::KillTweensOf); returns how many.
    static int Kill(const Object* target, bool complete = false);
    static bool IsTweening(const Object* target);
    static size_t ActiveCount();
};

}  // namespace engine
