#pragma once

#include <cstdint>

namespace stockroom {

// One prize of the lucky wheel and its weight in the draw.
struct WheelPrize {
    enum class Kind { Coins, Undo, Shuffle, GiftCard };

    Kind kind;
    int32_t amount;    // coins, or props and pieces (1)
    int32_t weight;    // chances out of WheelOdds::TotalWeight()
    const char* code;  // its part of the analytics label
};

}  // namespace stockroom
