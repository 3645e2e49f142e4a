#pragma once

#include <string_view>

#include <glm/vec2.hpp>

#include "engine/serial/EnumNames.h"

namespace engine {

// Nine positions inside a rectangle, for text and for children of layout groups.
enum class Alignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// The fraction of free space placed before the content on each axis: x from the left edge,
// y from the top edge.
inline glm::vec2 AlignmentFraction(Alignment a) {
    int i = static_cast<int>(a);
    return {(i % 3) * 0.5f, (i / 3) * 0.5f};
}

template <>
struct EnumNames<Alignment> {
    static constexpr std::string_view kNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                  "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                  "LowerLeft",  "LowerCenter",  "LowerRight"};
};

}  // namespace engine
