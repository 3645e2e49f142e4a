/*
 * Supplies the child-listing step that turns the generic TreeWalk into a walk over panels; both
 * orders share it and differ only in how TreeWalk queues and takes the pending nodes.
 */
#include "panels/BaseExt.h"

#include <utility>
#include <vector>

#include "panels/UIBase.h"

namespace stockroom {
namespace {

void ChildPanels(const engine::Ref<UIBase>& node, std::vector<engine::Ref<UIBase>>& children) {
    const auto& list = node->children;
    children.insert(children.end(), list.begin(), list.end());
}

}  // namespace

BaseExt::Walk BaseExt::BreadthTraversal(engine::Ref<UIBase> root) {
    return Walk(std::move(root), Walk::Order::BreadthFirst, ChildPanels);
}

BaseExt::Walk BaseExt::DepthTraversal(engine::Ref<UIBase> root) {
    return Walk(std::move(root), Walk::Order::DepthFirst, ChildPanels);
}

}  // namespace stockroom
