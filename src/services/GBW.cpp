#include "services/GBW.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/util/Log.h"
#include "panels/UIBase.h"
#include "panels/UIFrame.h"

namespace stockroom {

ENGINE_REGISTER_CLASS(GBW, "stockroom.GBW") {}

void GBW::OnPointerClick(engine::PointerEventData&) {
    engine::GameObject* parent = gameObject()->parent();
    UIBase* panel = parent != nullptr ? parent->GetComponent<UIBase>() : nullptr;
    if (panel == nullptr) {
        engine::Log::Error("GBW on '" + gameObject()->Path() + "': its parent carries no panel to close");
        return;
    }
    // A tap ends here: a refused hide (a full-screen panel that is not the current one) is
    // logged, not thrown into the input system.
    try {
        UIFrame::Hide(engine::Ref<UIBase>(panel), false).Forget();
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
    }
}

}  // namespace stockroom
