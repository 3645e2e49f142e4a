#pragma once

#include "screens/WheelOdds.h"

namespace stockroom {

// Where the lucky wheel stops. Prize i sits i sectors clockwise from the top, under the pointer
// when the wheel is turned counter-clockwise by i sectors; angles are the wheel's z rotation in
// degrees, counter-clockwise.
class WheelTurn {
public:
    static constexpr float kSectorDegrees = 360.0f / WheelOdds::kCount;
    static constexpr int kFullTurns = 5;
    static constexpr float kSeconds = 3.0f;

    // The angle past `from` by at least kFullTurns whole turns that puts prize `index` under the
    // pointer.
    static float StopAngle(int index, float from);
    // The prize under the pointer at `angle`.
    static int PrizeAt(float angle);
};

}  // namespace stockroom
