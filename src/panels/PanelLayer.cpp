/*
 * Fixes the name and the order the full-screen layer reports.
 */
#include "panels/PanelLayer.h"

namespace stockroom {

std::string PanelLayer::GetName() const {
    return "PanelLayer";
}

int PanelLayer::GetOrder() const {
    return 100;
}

}  // namespace stockroom
