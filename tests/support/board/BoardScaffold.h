#pragma once

#include "board/GameControl.h"
#include "engine/core/GameObject.h"

namespace stockroom {

// The game screen's board controller as the board tests and the board benchmarks need it, without
// pictures or prefabs: plain templates of a row, a shelf and a good (held by `templates`, which
// stays off), the rows' parent under a fade group, an empty slot bar and the input mask. Its root starts off,
// so nothing wakes until the caller has added what else it needs and switched the root on.
class BoardScaffold {
public:
    BoardScaffold();

    // Fills the slot bar with SlotBar::kSlotsWithExtra slots `spacing` units apart and the parent
    // the goods glide under. Returns the slots' parent.
    engine::GameObject* AddSlotBar(float spacing);

    engine::GameObject* root() const { return board->gameObject(); }

    engine::GameObject* templates = nullptr;
    GameControl* board = nullptr;
};

}  // namespace stockroom
