#pragma once

#include "engine/serial/Reflect.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children side by side, left to right.
class HorizontalLayoutGroup : public LayoutGroup {
    ENGINE_CLASS(HorizontalLayoutGroup, LayoutGroup)
public:
    HorizontalLayoutGroup() : LayoutGroup(0) {}
    ~HorizontalLayoutGroup() override;
};

}  // namespace engine
