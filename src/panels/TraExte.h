#pragma once

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "panels/TreeWalk.h"

namespace stockroom {

// Lazy walks over the scene hierarchy, children in child-index order. `except`, when given, is
// asked about each node once, as the walk moves past it: true keeps that node's children out of
// the walk (the node itself has already been yielded). An absent or destroyed root gives an empty
// walk.
class TraExte {
public:
    using Walk = TreeWalk<engine::Ref<engine::GameObject>>;
    using Except = std::function<bool(engine::GameObject& node)>;

    static Walk BreadthTraversal(engine::Ref<engine::GameObject> root, Except except = nullptr);
    static Walk DepthTraversal(engine::Ref<engine::GameObject> root, Except except = nullptr);
};

}  // namespace stockroom
