#pragma once

#include <any>

#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/serial/Reflect.h"
#include "panels/UIBase.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace stockroom {

class GameControl;

// The game screen: the board (its GameControl sits on the same object) and the props bar with
// undo, shuffle and the extra slot of the slot bar, unlocked by a rewarded ad.
class GameNr : public UIBase {
    ENGINE_CLASS(GameNr, UIBase)
public:
    static constexpr const char* kNothingToWithdrawHint =
        "There are currently no objects that can be withdrawn";
    static constexpr const char* kPropOffer = "Pop";

    engine::Ref<GameControl> _gameControl;
    // The extra-slot offer.
    engine::Ref<engine::GameObject> inventory;
    engine::Ref<engine::Button> withdrawProps;
    engine::Ref<engine::GameObject> withdrawPropsRd;  // the stock badge, while undo props are in stock
    engine::Ref<engine::Text> withdrawPropsText;
    engine::Ref<engine::GameObject> withdrawPropsAdd;  // the "+" marker, while the stock is empty
    engine::Ref<engine::Button> randomProps;
    engine::Ref<engine::GameObject> randomPropsRd;
    engine::Ref<engine::Text> randomPropsText;
    engine::Ref<engine::GameObject> randomPropsAdd;

    void Awake() override;

    void OnClickedAddRow();
    void OnClickedClear();
    void OnClickedRandom();
    void OnClickedCloseInventory();
    void OnClickedFree();
    // Redraws the prop stocks; `msg` is ignored.
    void RefreshProps(const std::any& msg);

protected:
    engine::Task<> OnCreate() override;
    engine::Task<> OnRefresh() override;
    // The level progress belongs to the game screen: it leaves with it.
    void OnHide() override;
};

}  // namespace stockroom
