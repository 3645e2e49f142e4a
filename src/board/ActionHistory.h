#pragma once

#include "engine/core/Ref.h"

namespace stockroom {

class ItemControl;
class ShelfControl;

// One pick that can still be undone: the good and the shelf it came from.
struct ActionHistory {
    engine::Ref<stockroom::ShelfControl> ShelfControl;
    engine::Ref<stockroom::ItemControl> ItemControl;
};

}  // namespace stockroom
