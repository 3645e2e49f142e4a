#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/serial/Reflect.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace stockroom {

// The loading scene's controller: warms up the main menu's panel asset, pulses the logo, fills the
// bar in five seconds whatever the warm-up does, then opens the main scene "Game".
class Login : public engine::Behaviour {
    ENGINE_CLASS(Login, engine::Behaviour)
public:
    static constexpr float kProgressSeconds = 5.0f;
    static constexpr const char* kMainScene = "Game";

    engine::Ref<engine::Text> loginText;
    engine::Ref<engine::Image> loginImage;
    engine::Ref<engine::RectTransform> logo;

    void Start() override;
    void Update() override;

    // The warm-up alone; the scene may bind it to a control.
    void LoadMainProfile();

    // The label of a fill amount: to the nearest whole percent, halves away from zero ("50%").
    static std::string PercentLabel(float fill);

private:
    engine::Tween pulse_;
    engine::Tween progress_;
};

}  // namespace stockroom
