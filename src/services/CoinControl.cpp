#include "services/CoinControl.h"

#include <cmath>
#include <cstdlib>

#include "engine/serial/ClassBuilder.h"
#include "engine/serial/ClassRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/util/Log.h"
#include "panels/PanelType.h"
#include "panels/UIFrame.h"
#include "services/CommponentCoinAwardData.h"
#include "services/DataControl.h"
#include "services/SoundControl.h"

namespace stockroom {

namespace {

constexpr const char* kRewardWindow = "CoinAward";

}  // namespace

engine::Ref<CoinControl> CoinControl::Instance;

ENGINE_REGISTER_CLASS(CoinControl, "stockroom.CoinControl") {
    c.Field("coinText", &CoinControl::coinText, engine::Required);
    c.Method("ShowJb", &CoinControl::ShowJb);
}

void CoinControl::Awake() {
    Instance = this;
    // Start comes only with the next frame, and the frame this counter appears in is drawn too.
    ShowStoredBalance();
}

void CoinControl::Start() {
    // The store may have changed since waking, without this counter; it shows the store, with no
    // count left running that would end elsewhere.
    ShowStoredBalance();
}

void CoinControl::ShowStoredBalance() {
    int32_t stored = DataControl::GetCoinsNumber();
    _number = static_cast<float>(stored);
    engine::Tweens::Kill(coinText.Get());
    SetLabel(std::to_string(stored));
}

void CoinControl::OnDestroy() {
    if (Instance.Get() == this) {
        Instance = nullptr;
    }
}

void CoinControl::Ref(int32_t coin, float countDelay) {
    // Stored now, not when the count ends: a change survives the app ending mid-count, and a
    // purchase right after this one checks the true balance. A store that refuses it leaves the
    // counter as it was.
    DataControl::SetCoins(coin);
    float from = _number;
    float to = _number + static_cast<float>(coin);
    _number = to;
    engine::Ref<engine::Text> label = coinText;
    // A count still waiting for its delay would otherwise end after this one, on a stale value.
    engine::Tweens::Kill(label.Get(), true);
    engine::Tweens::Value(from, to, kCountDuration,
                          [label](float v) {
                              if (label) {
                                  label->SetText(FormatN0(v));
                              }
                          })
        .SetDelay(countDelay)
        .SetTarget(label.Get());
}

void CoinControl::ShowJb() {
    if (SoundControl::instance) {
        SoundControl::instance->PlayClick();
    }
    // The reward window lives in a higher layer: it is shown by its class name.
    const engine::ClassInfo* window = engine::ClassRegistry::Find(kRewardWindow);
    if (window == nullptr) {
        engine::Log::Error(std::string("cannot show the panel ") + kRewardWindow +
                           ": this build has no such panel class");
        return;
    }
    UIFrame::Show(PanelType(window), CommponentCoinAwardData::CoinOffer(2)).Forget();
}

void CoinControl::SetLabel(std::string text) {
    coinText->SetText(std::move(text));
}

std::string CoinControl::FormatN0(double value) {
    long long rounded = std::llround(value);
    std::string digits = std::to_string(std::llabs(rounded));
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (rounded < 0) {
        out.push_back('-');
    }
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out.push_back(',');
        }
        out.push_back(digits[i]);
    }
    return out;
}

}  // namespace stockroom
