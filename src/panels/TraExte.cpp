/*
 * Builds scene-hierarchy walks by giving TreeWalk a child-listing function that also applies the
 * optional filter.
 */
#include "panels/TraExte.h"

#include <utility>
#include <vector>

namespace stockroom {
namespace {

TraExte::Walk::Expand ChildNodes(TraExte::Except except) {
    // The closure owns the filter because the lazy walk calls it after this function has returned.
    return [except = std::move(except)](const engine::Ref<engine::GameObject>& node,
                                        std::vector<engine::Ref<engine::GameObject>>& children) {
        // TreeWalk expands live nodes only, so the handle needs no check here.
        engine::GameObject& object = *node;
        if (except && except(object)) {
            return;
        }
        for (size_t i = 0; i < object.childCount(); ++i) {
            children.emplace_back(object.GetChild(i));
        }
    };
}

}  // namespace

TraExte::Walk TraExte::BreadthTraversal(engine::Ref<engine::GameObject> root, Except except) {
    return Walk(std::move(root), Walk::Order::BreadthFirst, ChildNodes(std::move(except)));
}

TraExte::Walk TraExte::DepthTraversal(engine::Ref<engine::GameObject> root, Except except) {
    return Walk(std::move(root), Walk::Order::DepthFirst, ChildNodes(std::move(except)));
}

}  // namespace stockroom
