#include "services/TopBarShield.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/serial/ClassBuilder.h"
#include "panels/UIFrame.h"
#include "panels/WindowLayer.h"

namespace stockroom {

ENGINE_REGISTER_CLASS(TopBarShield, "stockroom.TopBarShield") {}

void TopBarShield::PopulateMesh(engine::MeshSink&) {}

bool TopBarShield::HitTest(glm::vec2 localPoint) const {
    // Asked at the press itself, so a window shown or hidden earlier in the same frame counts.
    return transform().rect().Contains(localPoint) && WindowShown();
}

bool TopBarShield::WindowShown() {
    for (const auto& [type, instance] : UIFrame::Instances()) {
        if (instance && instance->activeInHierarchy() &&
            dynamic_cast<const WindowLayer*>(UIFrame::GetLayer(type)) != nullptr) {
            return true;
        }
    }
    return false;
}

}  // namespace stockroom
