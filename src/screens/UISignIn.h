#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/serial/Reflect.h"
#include "panels/UIBase.h"

namespace stockroom {

// The daily sign-in: a cycle of seven days of coins, one day taken per 24 hours. Days before the
// due one are masked, the due one is highlighted.
//
// A click credits only the due day, and only when the due day's own item is clicked: the view
// highlights that day, so a click anywhere else taking its reward would pay a day the player did
// not choose. While a sign-in is due, a taken day answers nothing and a day still to come a short
// hint; within 24 hours of the last sign-in every day answers "Already received it today".
class UISignIn : public UIBase {
    ENGINE_CLASS(UISignIn, UIBase)
public:
    static constexpr const char* kTakenTodayHint = "Already received it today";
    static constexpr const char* kBurstAnimation = "animation3";

    // One per day, each with a button and an image.
    std::vector<engine::Ref<engine::RectTransform>> item;
    // One per day, shown when the day is taken.
    std::vector<engine::Ref<engine::GameObject>> mask;
    // 0: a normal day, 1: the day that is due.
    std::vector<engine::AssetRef<engine::Sprite>> itemState;
    // Coins of the days 1 to 7.
    std::array<int32_t, 7> _award = {100, 200, 300, 400, 500, 600, 1000};

    // Masks the days taken and highlights the due one; the last day keeps its own look.
    void Init();
    void OnClickSignInAward(int index);
    void OnClickedClose();
    void OnClickedSignInState() {}

    // The hint for a day still to come (`index` from 0).
    static std::string NotYetHint(int index);

protected:
    engine::Task<> OnCreate() override;
    engine::Task<> OnRefresh() override;
};

}  // namespace stockroom
