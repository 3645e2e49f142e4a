#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/serial/Reflect.h"
#include "engine/ui/Button.h"

namespace stockroom {

// Escape on a desktop, Back on a phone: one step back, as a player expects. The topmost window
// closes through its close button, as a tap on that button would close it (its sound, its
// action); a window without one stays. With no window open, an offer open on the game screen
// closes the same way, and otherwise the game screen opens the settings window, which holds the
// way home. The main menu does nothing. Whatever covers the button a finger would tap (an ad on
// screen, the tutorial's dim) stops the key as it stops the finger.
class BackKey : public engine::Behaviour {
    ENGINE_CLASS(BackKey, engine::Behaviour)
public:
    // The settings button of the game screen's top bar, set in the scene.
    engine::Ref<engine::Button> setUpButton;

    void OnEnable() override;
    void OnDisable() override;

    // One step back; what the key runs.
    void GoBack();

private:
    // The first close button, active and in the open, under `root`; null when there is none.
    static engine::Button* CloseButtonOf(engine::GameObject& root);
    // Clicks `button` when a tap at its centre would reach it; false when something covers it.
    static bool Press(engine::Button* button);

    int handler_ = 0;
};

}  // namespace stockroom
