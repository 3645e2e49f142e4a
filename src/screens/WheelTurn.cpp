/*
 * Converts between a prize's index and the wheel's rotation, in both directions.
 */
#include "screens/WheelTurn.h"

#include <cmath>

namespace stockroom {

float WheelTurn::StopAngle(int index, float from) {
    float start = std::floor(from / 360.0f) * 360.0f;
    float stop = start + 360.0f * kFullTurns + static_cast<float>(index) * kSectorDegrees;
    // From 90 to prize 1, stop is 1845, short of the required 1890, so one more turn gives 2205.
    return stop < from + 360.0f * kFullTurns ? stop + 360.0f : stop;
}

int WheelTurn::PrizeAt(float angle) {
    int sectors = static_cast<int>(std::lround(angle / kSectorDegrees));
    // The second modulo wraps negative angles: -45 gives -1, then 7.
    return ((sectors % WheelOdds::kCount) + WheelOdds::kCount) % WheelOdds::kCount;
}

}  // namespace stockroom
