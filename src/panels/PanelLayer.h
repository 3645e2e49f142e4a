#pragma once

#include "panels/UILayer.h"

namespace stockroom {

// Full-screen panels: one is current at a time, the others wait on the stack.
class PanelLayer final : public UILayer {
public:
    std::string GetName() const override;
    int GetOrder() const override;
};

}  // namespace stockroom
