#pragma once

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/serial/Reflect.h"
#include "engine/ui/Text.h"
#include "panels/UIBase.h"

namespace stockroom {

// The cash balance window, opened from the cash counter. Opening it ends the tutorial guide.
class Cs : public UIBase {
    ENGINE_CLASS(Cs, UIBase)
public:
    static constexpr const char* kCashOutHint = "Didn't complete level";

    engine::Ref<engine::Text> csText;

    void OnClickedClose();
    // Cashing out from here always answers with the hint.
    void OnClickedCs();

protected:
    engine::Task<> OnCreate() override;
    engine::Task<> OnRefresh() override;
};

}  // namespace stockroom
