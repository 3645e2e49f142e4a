#pragma once

#include <cstdint>

namespace stockroom {

// The generated configuration of one level's board.
struct UIGameConfig {
    int32_t Level = 0;
    int32_t Difficulty = 0;
    int32_t MaxCapacity = 0;    // columns per row
    int32_t MaxRow = 0;         // rows to generate, and the rows endless levels keep topped up
    int32_t ElementNumber = 0;  // exclusive bound of the ordinary generation numbers
    int32_t ContainerHigh = 0;  // board container height in rows
    int32_t MinColumn = 0;
    int32_t MaxColumn = 0;  // exclusive bound of the shelf width draw

    bool operator==(const UIGameConfig&) const = default;
};

}  // namespace stockroom
