#pragma once

#include "engine/serial/Reflect.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children one under the other, top to bottom.
class VerticalLayoutGroup : public LayoutGroup {
    ENGINE_CLASS(VerticalLayoutGroup, LayoutGroup)
public:
    VerticalLayoutGroup() : LayoutGroup(1) {}
    ~VerticalLayoutGroup() override;
};

}  // namespace engine
