/*
 * Turns a button's state into a look and its clicks into listener calls. Pointer events and
 * setters change the state, and RefreshLook shows it as a tint or a scale. Update runs that again
 * when the view change count has moved, which is how a fade group switched off above reaches the
 * button. ClearLook takes the look off again and has to run while the old target and transition
 * are still in place.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/render/ColorSerialTraits.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/ui/FadeGroup.h"

namespace engine {

void Button::SetInteractable(bool on) {
    ViewChanges::Set(interactable_, on);
    // Dropping the press here means a button switched off and on again while held does not come
    // back pressed.
    if (!on) {
        pressed_ = false;
    }
    RefreshLook();
}

bool Button::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && FadeGroup::AllowsInteraction(*gameObject());
}

void Button::SetTargetGraphic(Graphic* g) {
    // The tint is lifted from the old graphic first; once the reference changes, nothing here
    // could reach it.
    ClearLook();
    targetGraphic_ = g;
    targetChosen_ = true;
    RefreshLook();
}

void Button::SetTransition(Transition t) {
    // ClearLook removes the tint only while transition_ is still ColorTint, so it comes before the
    // assignment.
    ClearLook();
    transition_ = t;
    RefreshLook();
}

void Button::Awake() {
    FindTargetGraphic();
}

void Button::FindTargetGraphic() {
    // A graphic added after the button is found too, unless a target (even none) was chosen.
    if (!targetGraphic_ && !targetChosen_) {
        targetGraphic_ = gameObject()->GetComponent<Graphic>();
    }
}

void Button::OnEnable() {
    RefreshLook();
}

void Button::OnDisable() {
    pressed_ = false;
    // RefreshLook does nothing on an inactive button, so the look is taken off directly.
    ClearLook();
}

void Button::Update() {
    // Everything the look follows (the button's switches, its object's, the fade groups above it)
    // counts as a change to the view: a frame in which none came needs no new look, and a still
    // screen full of buttons costs nothing per button.
    if (ViewChanges::count() == lookFor_) {
        return;
    }
    RefreshLook();
    // Read after the refresh, so that changes noted by the refresh itself do not cause another one
    // next frame.
    lookFor_ = ViewChanges::count();
}

void Button::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) {
        pressed_ = true;
        RefreshLook();
    }
}

void Button::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    RefreshLook();
}

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) {
        onClick_.Invoke();
    }
}

void Button::ClearLook() {
    if (Graphic* g = targetGraphic_.Get(); g != nullptr && transition_ == Transition::ColorTint) {
        g->SetTint(Color::White());
    }
    // Goes by scaledDown_, not by the transition, so the rest scale returns whichever transition
    // is set.
    if (scaledDown_) {
        transform().SetLocalScale(restScale_);
        scaledDown_ = false;
    }
}

void Button::RefreshLook() {
    if (!isActiveAndEnabled()) {
        return;
    }
    FindTargetGraphic();
    bool interactable = IsInteractable();
    // A press under a forbidding fade group is remembered but not shown.
    bool pressed = pressed_ && interactable;
    switch (transition_) {
        case Transition::None:
            break;
        case Transition::ColorTint:
            if (Graphic* g = targetGraphic_.Get()) {
                g->SetTint(!interactable ? disabledColor_ : pressed ? pressedColor_ : normalColor_);
            }
            break;
        case Transition::Scale:
            // scaledDown_ lets the scale be applied once per press; without it a second refresh at
            // 0.95 would give 0.9025 and overwrite restScale_ with the shrunken scale.
            if (pressed && !scaledDown_) {
                restScale_ = transform().localScale();
                transform().SetLocalScale(restScale_ * pressedScale_);
                scaledDown_ = true;
            } else if (!pressed && scaledDown_) {
                transform().SetLocalScale(restScale_);
                scaledDown_ = false;
            }
            break;
    }
}

ENGINE_REGISTER_CLASS(Button, "engine.Button") {
    c.Field("interactable", &Button::interactable_);
    c.Field("targetGraphic", &Button::targetGraphic_);
    c.Field("transition", &Button::transition_);
    c.Field("normalColor", &Button::normalColor_);
    c.Field("pressedColor", &Button::pressedColor_);
    c.Field("disabledColor", &Button::disabledColor_);
    c.Field("pressedScale", &Button::pressedScale_);
}

}  // namespace engine
