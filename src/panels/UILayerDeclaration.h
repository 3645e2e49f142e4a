#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "panels/UILayer.h"

namespace stockroom {

// The layer declaration on a panel class, in its class registration:
//   c.Declare(UILayerDeclaration::Of<PanelLayer>());
// Subclasses inherit it; a class with none is a nested panel.
class UILayerDeclaration {
public:
    template <class L>
    requires std::is_base_of_v<UILayer, L>
    static UILayerDeclaration Of() { return UILayerDeclaration(std::make_shared<const L>()); }

    const UILayer& Layer() const { return *layer_; }

private:
    explicit UILayerDeclaration(std::shared_ptr<const UILayer> layer) : layer_(std::move(layer)) {}
    std::shared_ptr<const UILayer> layer_;
};

}  // namespace stockroom
