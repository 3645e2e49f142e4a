#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/serial/Reflect.h"
#include "engine/ui/Text.h"

namespace stockroom {

// The cash counter of the top bar, in dollars with two decimals, with a hint that bobs next to
// it. A change is stored the moment it is made; the label then counts to the new balance.
class GoldControl : public engine::Behaviour {
    ENGINE_CLASS(GoldControl, engine::Behaviour)
public:
    static engine::Ref<GoldControl> Instance;

    static constexpr float kCountDuration = 1.0f;
    static constexpr float kHintHideDelay = 5.0f;
    static constexpr float kHintBobY = -85.0f;
    static constexpr float kHintBobDuration = 0.5f;
    static constexpr const char* kOpenLog = "打开提现";

    engine::Ref<engine::Text> moneyText;
    engine::Ref<engine::GameObject> hint;
    // The counter's cash image; the tutorial guide copies its size and position.
    engine::Ref<engine::RectTransform> Txmage;

    void Awake() override;
    // Reads the stored balance: "0.00" while it is 0 or less, else "$12.00".
    void Start() override;
    void OnDestroy() override;

    // Adds `money` to the stored balance at once, counts the label to it and starts the hint's
    // hide timer.
    void Refresh(int32_t money);
    // Shows the hint, bobbing without end.
    void ShowHint();
    // Starts the hint's hide timer.
    void Hide();
    // Click handler of the counter: the click sound, the log line, the tutorial guide hidden while
    // the tutorial is not over, the hint, and the cash balance window "Cs".
    void ShowTx();

    // Hides the tutorial guide; set by the layer that holds the guide, which this one cannot see.
    static inline std::function<void()> HideGuide;

    float number() const { return _number; }

    // Two decimals with a decimal point whatever the locale: 12 → "12.00".
    static std::string FormatF2(double value);

    // Shows the stored balance at once, with no count left running: after a change was undone.
    void ShowStoredBalance();

private:
    // Every call waits on its own; none is cancelled.
    engine::Routine HideHintAfterDelay();

    float _number = 0;
};

}  // namespace stockroom
