#pragma once

#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/serial/Reflect.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "panels/UIBase.h"
#include "screens/SpinRights.h"

namespace stockroom {

// The lucky wheel behind the main menu's "@LuckyGame": one free spin a day, then spins for a
// rewarded ad up to a daily limit. A spin draws its prize and stores it before the wheel turns,
// so ending the game mid-turn loses nothing and draws nothing again.
class LuckyWheel : public UIBase {
    ENGINE_CLASS(LuckyWheel, UIBase)
public:
    static constexpr const char* kNoSpinsHint = "No spins left today, come back tomorrow";
    // The random stream the prizes are drawn from.
    static constexpr const char* kWheelStream = "wheel";

    engine::Ref<engine::RectTransform> wheel;           // the disc that turns
    std::vector<engine::Ref<engine::Image>> slotIcons;  // one per prize, on the disc
    std::vector<engine::Ref<engine::Text>> slotTexts;
    std::vector<engine::Ref<engine::Image>> oddsIcons;  // the odds list, one row per prize
    std::vector<engine::Ref<engine::Text>> oddsTexts;
    std::vector<engine::AssetRef<engine::Sprite>> prizeSprites;  // by WheelPrize::Kind
    engine::Ref<engine::Text> spinLabel;
    engine::Ref<engine::GameObject> adIcon;  // on "@Spin" while a spin costs an ad
    engine::Ref<engine::Text> statusText;

    void OnClickedSpin();
    void OnClickedClose();

    // Takes a spin of `kind` if it is still allowed: records it, draws the prize, stores it and
    // reports it. The prize's index, or -1 when the spin is not allowed.
    static int Award(SpinKind kind);
    // Turns the wheel to prize `index`; the flight and sounds play when it stops.
    void TurnTo(int index);

    bool turning() const { return turn_.IsActive(); }
    float angle() const { return angle_; }

protected:
    engine::Task<> OnCreate() override;
    engine::Task<> OnRefresh() override;

private:
    void ShowRights();
    void Land(int index);
    static void Store(int index);

    engine::Tween turn_;
    float angle_ = 0;
};

}  // namespace stockroom
