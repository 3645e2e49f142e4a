/*
 * Ranks two layers by order number, so 100 against 200 gives -1.
 */
#include "panels/UILayer.h"

namespace stockroom {

int UILayer::CompareTo(const UILayer& other) const {
    int mine = GetOrder();
    int theirs = other.GetOrder();
    return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
}

}  // namespace stockroom
