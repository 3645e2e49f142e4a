#include "screens/ScreenActions.h"

#include "engine/util/Log.h"
#include "panels/UIFrame.h"
#include "services/SoundControl.h"

namespace stockroom {

void ScreenActions::PlayClick() {
    if (SoundControl::instance) {
        SoundControl::instance->PlayClick();
    }
}

void ScreenActions::ShowPanel(const std::string& className, PanelData data) {
    try {
        UIFrame::Show(className, std::move(data)).Forget();
    } catch (const std::exception& e) {
        engine::Log::Error("cannot show the panel " + className + ": " + e.what());
    }
}

}  // namespace stockroom
