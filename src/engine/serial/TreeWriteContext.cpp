/*
 * Spells a live object or component as a path from the root that Container finds for it. Below a
 * single root the path leaves the root out; with a list, it opens with the step from RootStep.
 * Targets under no root go to OutsideRef, which throws or writes an id. Each kept asset extends
 * kept_, so keptAssets is complete only after the last write.
 */
#include "engine/serial/TreeWriteContext.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/serial/ObjectPath.h"
#include "engine/serial/SerialError.h"

namespace engine {

TreeWriteContext::TreeWriteContext(const GameObject& root, Outside outside)
    : root_(&root), outside_(outside) {}

TreeWriteContext::TreeWriteContext(std::vector<const GameObject*> roots, Outside outside)
    : roots_(std::move(roots)), outside_(outside) {}

TreeWriteContext TreeWriteContext::ForScene() {
    World& world = World::Current();
    std::vector<const GameObject*> roots;
    for (size_t i = 0; i < world.rootCount(); ++i) {
        roots.push_back(world.GetRoot(i));
    }
    return TreeWriteContext(std::move(roots), Outside::ById);
}

const GameObject* TreeWriteContext::Container(const GameObject& target) const {
    if (root_ != nullptr) {
        return target.IsChildOf(root_) ? root_ : nullptr;
    }
    for (const GameObject* r : roots_) {
        if (target.IsChildOf(r)) {
            return r;
        }
    }
    return nullptr;
}

// Roots may share a name, so the step is spelled from the root's own position and that of the
// first root so named. For roots A, B, B the last has position 2 and first 1.
std::string TreeWriteContext::RootStep(const GameObject& root) const {
    size_t position = 0;
    size_t first = roots_.size();
    for (size_t i = 0; i < roots_.size(); ++i) {
        if (first == roots_.size() && roots_[i]->name() == root.name()) {
            first = i;
        }
        if (roots_[i] == &root) {
            position = i;
            break;
        }
    }
    return ObjectPath::SpellStep(root.name(), position, first);
}

Json TreeWriteContext::OutsideRef(const Object& target, const GameObject& owner) const {
    if (outside_ == Outside::Refuse) {
        throw SerialError("refers to '" + owner.Path() + "', outside what is being saved");
    }
    // The id is the target's own, so a component is written by its id and not its object's.
    return Json{{"instanceId", target.InstanceId()}};
}

Json TreeWriteContext::WriteObject(const GameObject& target) {
    const GameObject* container = Container(target);
    if (container == nullptr) {
        return OutsideRef(target, target);
    }
    std::string below = ObjectPath::Spell(target, container);
    if (root_ != nullptr) {
        return below;
    }
    return RootStep(*container) + (below.empty() ? "" : "/" + below);
}

Json TreeWriteContext::WriteComponent(const Component& target) {
    const GameObject& owner = *target.gameObject();
    const GameObject* container = Container(owner);
    if (container == nullptr) {
        return OutsideRef(target, owner);
    }
    std::string path = ObjectPath::SpellComponent(target, container);
    if (root_ != nullptr) {
        return path;
    }
    std::string root = RootStep(*container);
    // A path opening with ':' joins the root step directly, any other after a slash; front() needs
    // the path to be non-empty.
    return root + (path.front() == ':' ? path : "/" + path);
}

Json TreeWriteContext::WriteAsset(const std::string& address, const std::shared_ptr<void>& asset) {
    if (outside_ != Outside::ById || asset == nullptr) {
        return WriteContext::WriteAsset(address, asset);
    }
    // The reference stores the index in kept_, so entries must keep their order. An asset written
    // twice takes two entries.
    kept_.push_back(asset);
    return Json{{"asset", kept_.size() - 1}, {"address", address}};
}

}  // namespace engine
