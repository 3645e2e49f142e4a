#pragma once

#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/serial/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "panels/UIBase.h"

namespace stockroom {

// The gift-card progress window: the pieces collected out of the hundred that make a card.
class TXC : public UIBase {
    ENGINE_CLASS(TXC, UIBase)
public:
    static constexpr int32_t kPiecesPerCard = 100;
    static constexpr const char* kCashOutHint = "Amazon card insufficient";

    engine::Ref<engine::Image> progressBar;
    engine::Ref<engine::Text> progressBarText;

    // Cashing out from here always answers with the hint.
    void OnClickedCO();
    // Without it the window could not be left.
    void OnClickedClose();

protected:
    engine::Task<> OnRefresh() override;
};

}  // namespace stockroom
