#pragma once

#include <optional>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

class World;
class Graphic;
class GameObject;

struct RaycastHit {
    Graphic* graphic = nullptr;
    GameObject* gameObject = nullptr;
    glm::vec2 canvasPoint{0, 0};
};

// Finds what a pointer at a screen point (pixels, origin top-left) lands on: raycast-target
// graphics whose rect (or own hit test) contains the point, inside every mask above them, and not
// under a fade group that lets presses through.
class Raycaster {
public:
    // The topmost hit in draw order.
    static std::optional<RaycastHit> Raycast(const World& world, glm::vec2 screenPoint);
    // Every hit, topmost first.
    static std::vector<RaycastHit> RaycastAll(const World& world, glm::vec2 screenPoint);
    // The topmost hit at each of several points, found in one walk of the interface: what
    // Raycast gives for each, at the cost of one.
    static std::vector<std::optional<RaycastHit>> RaycastEach(const World& world,
                                                              const std::vector<glm::vec2>& screenPoints);
};

}  // namespace engine
