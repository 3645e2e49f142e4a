#pragma once

#include <glm/vec2.hpp>

#include "engine/render/DrawList.h"

namespace engine {

class World;

// Turns the world's user interface into one frame's draw list for an output of a given size.
class FrameBuilder {
public:
    static void Build(const World& world, glm::ivec2 outputSize, DrawList& out);
};

}  // namespace engine
