#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ViewChanges.h"
#include "engine/input/PointerHandlers.h"
#include "engine/render/Color.h"
#include "engine/serial/EnumNames.h"
#include "engine/serial/Reflect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ListenerList.h"

namespace engine {

// Calls its click listeners when pressed and released over it while interactable (its switch on,
// enabled, active, and no fade group above forbidding it). Shows a pressed look while held and a
// disabled look while not interactable: a tint over its target graphic, or a scale of its object.
class Button : public Behaviour,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler {
    ENGINE_CLASS(Button, Behaviour)
public:
    enum class Transition { None, ColorTint, Scale };

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }

    ListenerList<>& onClick() { return onClick_; }

    // The graphic the tint goes on; the graphic on the same object unless one (or none) is set.
    Ref<Graphic> targetGraphic() const { return targetGraphic_; }
    void SetTargetGraphic(Graphic* g);
    Transition transition() const { return transition_; }
    void SetTransition(Transition t);
    Color normalColor() const { return normalColor_; }
    Color pressedColor() const { return pressedColor_; }
    Color disabledColor() const { return disabledColor_; }
    void SetNormalColor(Color c) { ViewChanges::Set(normalColor_, c); }
    void SetPressedColor(Color c) { ViewChanges::Set(pressedColor_, c); }
    void SetDisabledColor(Color c) { ViewChanges::Set(disabledColor_, c); }
    float pressedScale() const { return pressedScale_; }
    void SetPressedScale(float s) { ViewChanges::Set(pressedScale_, s); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;

private:
    void RefreshLook();
    void ClearLook();
    void FindTargetGraphic();

    bool interactable_ = true;
    bool pressed_ = false;
    ListenerList<> onClick_;
    Ref<Graphic> targetGraphic_;
    bool targetChosen_ = false;
    Transition transition_ = Transition::ColorTint;
    Color normalColor_ = Color::White();
    Color pressedColor_{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor_{0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScale_ = 0.95f;
    bool scaledDown_ = false;
    glm::vec3 restScale_{1, 1, 1};
    uint64_t lookFor_ = 0;  // the ViewChanges count the look was last brought up to date for
};

template <>
struct EnumNames<Button::Transition> {
    static constexpr std::string_view kNames[] = {"None", "ColorTint", "Scale"};
};

}  // namespace engine
