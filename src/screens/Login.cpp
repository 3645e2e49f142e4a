/*
 * Runs the loading screen on two tweens that Start sets going: one pulses the logo without end,
 * the other drives the bar from empty to full and loads the main scene on completion. The bar's
 * fill amount is the only link between progress and label, since Update reads it back each frame
 * and turns it into text.
 */
#include "screens/Login.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/tween/Tweens.h"
#include "services/AddressableManager.h"

namespace stockroom {

ENGINE_REGISTER_CLASS(Login, "stockroom.Login") {
    c.Field("loginText", &Login::loginText, engine::Required);
    c.Field("loginImage", &Login::loginImage, engine::Required);
    c.Field("logo", &Login::logo, engine::Required);
    c.Method("LoadMainProfile", &Login::LoadMainProfile);
}

void Login::Start() {
    AddressableManager::Init();
    pulse_ = engine::Tweens::Scale(*logo, 0.8f, 1.5f)
                 .SetEase(engine::Ease::Linear)
                 .SetLoops(-1, engine::LoopType::Yoyo)
                 .SetTarget(logo.Get());
    engine::Ref<engine::Image> bar = loginImage;
    progress_ =
        engine::Tweens::Value(0.0f, 1.0f, kProgressSeconds, [bar](float value) { bar->SetFillAmount(value); })
            .SetTarget(this)
            .OnComplete([] { engine::World::Current().LoadScene(kMainScene); });
}

void Login::Update() {
    loginText->SetText(PercentLabel(loginImage->fillAmount()));
}

void Login::LoadMainProfile() {
    AddressableManager::Init();
}

std::string Login::PercentLabel(float fill) {
    // A fill of 0.126 becomes 12.6 and is shown as "13%".
    float percent = fill * 100.0f;
    return std::to_string(std::lround(percent)) + "%";
}

}  // namespace stockroom
