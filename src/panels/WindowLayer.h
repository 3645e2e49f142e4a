#pragma once

#include "panels/UILayer.h"

namespace stockroom {

// Windows: any number on screen, above every full-screen panel.
class WindowLayer final : public UILayer {
public:
    std::string GetName() const override;
    int GetOrder() const override;
};

}  // namespace stockroom
