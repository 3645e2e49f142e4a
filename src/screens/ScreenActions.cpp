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

void ScreenActions::ShowPanel(const std::string& className) {
    try {
        UIFrame::Show(className).Forget();
    } catch (const std::exception& e) {
        engine::Log::Error("cannot show the panel " + className + ": " + e.what());
    }
}

}  // namespace stockroom
