#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/serial/Reflect.h"
#include "engine/ui/Text.h"

namespace stockroom {

// The coin counter of the top bar. A change is stored the moment it is made; the label then
// counts to the new balance.
class CoinControl : public engine::Behaviour {
    ENGINE_CLASS(CoinControl, engine::Behaviour)
public:
    static engine::Ref<CoinControl> Instance;

    static constexpr float kCountDuration = 0.5f;

    engine::Ref<engine::Text> coinText;

    void Awake() override;
    // Reads the stored balance and shows it as a plain number.
    void Start() override;
    void OnDestroy() override;

    // Adds `coin` (negative to spend) to the stored balance at once and counts the label to it,
    // starting after `countDelay` seconds (a prize that shows itself later).
    void Ref(int32_t coin, float countDelay = 0);
    // The click sound and the coin reward window: 30 coins, doubled, only through the ad.
    void ShowJb();

    // The value the counter shows or is heading to: the sum of every change started.
    float number() const { return _number; }

    // Grouped thousands, no decimals, rounded half away from zero: 1530 → "1,530".
    static std::string FormatN0(double value);

    // Shows the stored balance at once, with no count left running: after a change was undone.
    void ShowStoredBalance();

private:
    void SetLabel(std::string text);

    float _number = 0;
};

}  // namespace stockroom
