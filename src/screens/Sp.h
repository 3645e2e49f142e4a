#pragma once

#include <cstdint>

#include "engine/async/Task.h"
#include "engine/serial/Reflect.h"
#include "panels/UIBase.h"

namespace stockroom {

// The shop of the main menu: an undo ("@Buy") or a shuffle ("@Buy2") for 100 coins each. Too
// few coins open the coin reward window instead. "@Close" leaves the shop.
class Sp : public UIBase {
    ENGINE_CLASS(Sp, UIBase)
public:
    static constexpr int32_t kPrice = 100;

    void OnClickedBuy();
    void OnClickedBuy2();
    void OnClickedClose();

protected:
    engine::Task<> OnRefresh() override;
};

}  // namespace stockroom
