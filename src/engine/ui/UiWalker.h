#pragma once

#include <cstdint>
#include <optional>

#include <glm/mat4x4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ComponentKind.h"
#include "engine/ui/Graphic.h"

namespace engine {

// What the fade groups and masks above a node make of it.
struct UiNodeState {
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;
    std::optional<Rect> clip;  // in root-canvas units
};

// Visits every enabled graphic of the active user interface in draw order (root canvases in order,
// each subtree depth-first, parents before children, siblings in order) with its local-to-canvas
// matrix and the state its fade groups and masks give it. The visitor must not change the tree.
class UiWalker {
public:
    template <class Visit>
    static void Walk(const World& world, Visit&& visit) {
        for (Canvas* canvas : Canvas::RootCanvases(world)) {
            Node(*canvas->gameObject(), glm::mat4(1), UiNodeState{}, *canvas, visit);
        }
    }

    // Applies the groups and masks on `object` (whose local-to-canvas matrix is `m`) to `state`.
    static void Apply(const GameObject& object, const glm::mat4& m, UiNodeState& state);

private:
    template <class Visit>
    static void Node(GameObject& object, const glm::mat4& m, UiNodeState state, const Canvas& root,
                     Visit& visit) {
        Apply(object, m, state);
        for (size_t i = 0; i < object.componentCount(); ++i) {
            Component* c = object.GetComponentAt(i);
            if ((ComponentKind::Of(*c) & ComponentKind::kGraphic) != 0) {
                if (auto* g = static_cast<Graphic*>(c); g->enabled()) {
                    visit(*g, m, state, root);
                }
            }
        }
        for (size_t i = 0; i < object.childCount(); ++i) {
            GameObject* child = object.GetChild(i);
            if (child->activeInHierarchy()) {
                Node(*child, m * child->transform().LocalMatrix(), state, root, visit);
            }
        }
    }
};

}  // namespace engine
