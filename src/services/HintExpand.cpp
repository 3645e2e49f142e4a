/*
 * Runs a hint through three timed steps: SHint shows the text, HintAnim starts after one second,
 * and Finish puts everything back when the fade completes. The hint object's own active flag is
 * the busy mark, so no separate state has to be kept in step with it.
 */
#include "services/HintExpand.h"

#include <glm/vec3.hpp>

#include "engine/core/RectTransform.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiTweens.h"

namespace stockroom {

namespace {
constexpr float kRise = 150.0f;
constexpr float kStill = 1.0f;
constexpr float kFade = 1.0f;
}  // namespace

engine::Ref<HintExpand> HintExpand::instance;

ENGINE_REGISTER_CLASS(HintExpand, "stockroom.HintExpand") {
    c.Field("hintIcon", &HintExpand::hintIcon, engine::Required);
    c.Field("hintContent", &HintExpand::hintContent, engine::Required);
}

void HintExpand::Awake() {
    instance = this;
}

void HintExpand::OnDestroy() {
    if (instance.Get() == this) {
        instance = nullptr;
    }
}

void HintExpand::SHint(const std::string& hint) {
    if (hintIcon->activeSelf()) {
        return;
    }
    hintIcon->SetActive(true);
    hintContent->SetText(hint);
    Invoke("HintAnim", kStill, [this] { HintAnim(); });
}

void HintExpand::HintAnim() {
    engine::Ref<HintExpand> self(this);
    auto finish = [self] {
        if (self) {
            self->Finish();
        }
    };
    // Moves to local y 150, not by 150; Finish subtracts the same 150, so a hint resting at 0 goes
    // 0, 150, 0.
    engine::Tweens::LocalMoveY(hintIcon->transform(), kRise, kFade).SetEase(engine::Ease::Linear);
    engine::UiTweens::ColorTo(*hintContent, engine::Color::White().WithAlpha(0), kFade)
        .SetEase(engine::Ease::Linear)
        .OnComplete(finish);
}

void HintExpand::Finish() {
    // The fade left the text transparent, and the next hint would be invisible without this.
    hintContent->SetColor(engine::Color::White());
    engine::RectTransform& t = hintIcon->transform();
    glm::vec3 p = t.localPosition();
    t.SetLocalPosition({p.x, p.y - kRise, 0});
    hintIcon->SetActive(false);
}

}  // namespace stockroom
