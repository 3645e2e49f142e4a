/*
 * Turns a level number into the settings of its board.
 */
#pragma once

#include "board/UIGameConfig.h"

namespace stockroom {

class ShelfGameConfig {
public:
    static UIGameConfig Generate(int level);
};

}  // namespace stockroom
