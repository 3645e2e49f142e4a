#pragma once

#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/serial/Json.h"

namespace engine {

class ClassInfo;
class FieldInfo;

// The rect transform values a prefab stores for one object; absent keys keep these defaults.
struct PrefabRect {
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0, 0};
    float z = 0;
    glm::vec2 sizeDelta{100, 100};
    glm::vec3 rotation{0, 0, 0};  // Euler degrees, applied z, then x, then y
    glm::vec3 scale{1, 1, 1};
};

// One component of a prefab object: its class and its field values, still as JSON because
// references can only be resolved once the copy's objects exist.
struct PrefabComponent {
    const ClassInfo* type = nullptr;
    bool enabled = true;
    std::vector<std::pair<const FieldInfo*, Json>> fields;
};

// One object of a prefab or scene, with everything below it.
struct PrefabNode {
    std::string name = "GameObject";
    bool active = true;
    bool dontDestroyOnLoad = false;
    PrefabRect rect;
    std::vector<PrefabComponent> components;
    std::vector<PrefabNode> children;
};

}  // namespace engine
