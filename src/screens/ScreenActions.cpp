/*
 * Bundles small actions for the screens' button handlers. Sound, hint and coin calls test that
 * their controller is present first, so a scene without one loses only the effect, while coins
 * still reach the store.
 */
#include "screens/ScreenActions.h"

#include <utility>

#include "engine/util/Log.h"
#include "panels/UIFrame.h"
#include "services/CoinControl.h"
#include "services/DataControl.h"
#include "services/HintExpand.h"
#include "services/SoundControl.h"

namespace stockroom {

void ScreenActions::PlayClick() {
    if (SoundControl::instance) {
        SoundControl::instance->PlayClick();
    }
}

void ScreenActions::AddCoins(int32_t coins) {
    if (CoinControl::Instance) {
        CoinControl::Instance->Ref(coins);
    } else {
        DataControl::SetCoins(coins);
    }
}

void ScreenActions::ShowPanel(const std::string& className) {
    ShowPanel(className, nullptr);
}

void ScreenActions::ShowPanel(const std::string& className, PanelData data) {
    try {
        // The panel is not awaited, so the catch sees only a std::exception thrown during these
        // calls, not a failure that comes later.
        UIFrame::Show(className, std::move(data)).Forget();
    } catch (const std::exception& e) {
        engine::Log::Error("cannot show the panel " + className + ": " + e.what());
    }
}

void ScreenActions::PlayWindow() {
    if (SoundControl::instance) {
        SoundControl::instance->PlayWindow();
    }
}

void ScreenActions::Hint(const std::string& text) {
    if (HintExpand::instance) {
        HintExpand::instance->SHint(text);
    }
}

}  // namespace stockroom
