#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/util/Random.h"
#include "screens/WheelPrize.h"

namespace stockroom {

// The lucky wheel's prizes in the order they sit on the wheel, clockwise from the top, with the
// weights the draw uses. The window's odds list is written from this same table.
class WheelOdds {
public:
    static constexpr int kCount = 8;
    static const std::array<WheelPrize, kCount> Prizes;

    static int32_t TotalWeight();
    // The index of a prize drawn by weight.
    static int Draw(engine::Random& random);
    // The prize's chance as the odds list shows it: "30%".
    static std::string OddsText(int index);
    // What the wheel's sector says: "500", "Undo", "Gift card".
    static std::string Caption(int index);
};

}  // namespace stockroom
