#pragma once

#include <chrono>

#include "services/DataControl.h"

namespace testsupport {

// Holds the player data's clock at `now`, which the test moves, for as long as it lives. Meant as
// a base of a test fixture, so the fixture's tests read and move `now` as their own.
class FixedClock {
public:
    FixedClock() {
        stockroom::DataControl::SetClock([this] { return now; });
    }
    ~FixedClock() { stockroom::DataControl::SetClock(nullptr); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    std::chrono::system_clock::time_point now{std::chrono::seconds(1'800'000'000)};
};

}  // namespace testsupport
