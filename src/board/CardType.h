#pragma once

#include <cstdint>

namespace stockroom {

// Kinds of goods. A kind's picture is "Games101/tb_{value}.png".
enum class CardType : int32_t {
    Nil = 1,
    Redull = 2,
    Sprite = 3,
    Cola = 4,
    Beer = 5,
    Juice = 6,
    Tea = 7,
    Coffee = 8,
    Dayao = 9,
    Fanta = 10,
    card = 11,
    card2 = 12,
    card3 = 13,
    card4 = 14,
    card5 = 15,
    card6 = 16,
    card7 = 17,
    card8 = 18,
    card9 = 19,   // cash goods
    card10 = 20,  // gift-card goods
    card11 = 21,
};

}  // namespace stockroom
