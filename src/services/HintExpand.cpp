#include "services/HintExpand.h"

namespace stockroom {

engine::Ref<HintExpand> HintExpand::instance;

void HintExpand::Awake() {
    instance = this;
}

void HintExpand::OnDestroy() {
    if (instance.Get() == this) {
        instance = nullptr;
    }
}

void HintExpand::SHint(const std::string& hint) {
    if (!hintIcon || hintIcon->activeSelf()) {
        return;
    }
    hintIcon->SetActive(true);
    shownText_ = hint;
    Invoke("HintAnim", 1.0f, [this] { HintAnim(); });
}

void HintExpand::HintAnim() {
    if (hintIcon) {
        hintIcon->SetActive(false);
    }
}

}  // namespace stockroom
