/*
 * Names the windows' layer and gives it draw order 200.
 */
#include "panels/WindowLayer.h"

namespace stockroom {

std::string WindowLayer::GetName() const {
    return "WindowLayer";
}

int WindowLayer::GetOrder() const {
    return 200;
}

}  // namespace stockroom
