#include "services/GoldControl.h"

#include "engine/serial/ClassBuilder.h"
#include "engine/serial/ClassRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/util/Log.h"
#include "engine/util/NumberText.h"
#include "panels/PanelType.h"
#include "panels/UIFrame.h"
#include "services/DataControl.h"
#include "services/SoundControl.h"

namespace stockroom {

engine::Ref<GoldControl> GoldControl::Instance;

ENGINE_REGISTER_CLASS(GoldControl, "stockroom.GoldControl") {
    c.Field("moneyText", &GoldControl::moneyText, engine::Required);
    c.Field("hint", &GoldControl::hint, engine::Required);
    c.Field("Txmage", &GoldControl::Txmage);
    c.Method("ShowTx", &GoldControl::ShowTx);
}

void GoldControl::Awake() {
    Instance = this;
    // Start comes only with the next frame, and the frame this counter appears in is drawn too.
    ShowStoredBalance();
}

void GoldControl::Start() {
    // The store may have changed since waking, without this counter; it shows the store, with no
    // count left running that would end elsewhere.
    ShowStoredBalance();
}

void GoldControl::ShowStoredBalance() {
    int32_t stored = DataControl::GetGoldNumber();
    _number = static_cast<float>(stored);
    engine::Tweens::Kill(moneyText.Get());
    moneyText->SetText(stored <= 0 ? FormatF2(_number) : std::string("$").append(FormatF2(_number)));
}

void GoldControl::OnDestroy() {
    if (Instance.Get() == this) {
        Instance = nullptr;
    }
}

void GoldControl::Refresh(int32_t money) {
    // Stored now, not when the count ends: a change survives the app ending mid-count, and a
    // purchase right after this one checks the true balance. A store that refuses it leaves the
    // counter as it was.
    DataControl::SetGold(money);
    float from = _number;
    float to = _number + static_cast<float>(money);
    _number = to;
    engine::Ref<engine::Text> label = moneyText;
    engine::Tweens::Value(from, to, kCountDuration, [label](float v) {
        if (label) {
            label->SetText(std::string("$").append(FormatF2(v)));
        }
    }).SetTarget(label.Get());
    Hide();
}

void GoldControl::ShowHint() {
    hint->SetActive(true);
    engine::Tweens::LocalMoveY(hint->transform(), kHintBobY, kHintBobDuration)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void GoldControl::Hide() {
    StartRoutine(HideHintAfterDelay());
}

void GoldControl::ShowTx() {
    if (SoundControl::instance) {
        SoundControl::instance->PlayClick();
    }
    engine::Log::Info(kOpenLog);
    if (!DataControl::GetIsGuide() && HideGuide) {
        HideGuide();
    }
    ShowHint();
    // By class name: the window lives in the screens layer, above this one.
    const engine::ClassInfo* cashWindow = engine::ClassRegistry::Find("Cs");
    if (cashWindow == nullptr) {
        engine::Log::Error("cannot show the panel Cs: this build has no such panel class");
        return;
    }
    UIFrame::Show(PanelType(cashWindow)).Forget();
}

engine::Routine GoldControl::HideHintAfterDelay() {
    co_await engine::WaitForSeconds{kHintHideDelay};
    engine::Tweens::Kill(&hint->transform(), false);
    hint->SetActive(false);
}

std::string GoldControl::FormatF2(double value) {
    std::string text = engine::NumberText::Fixed(value, 2);
    return text.empty() ? "0.00" : text;
}

}  // namespace stockroom
