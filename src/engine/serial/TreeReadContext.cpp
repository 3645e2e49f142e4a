/*
 * Turns the JSON references met while field values are read into live objects and components. A
 * string is a path, parsed by ObjectPath and followed by Walk; a JSON object carries an instance
 * id and goes through Outside. ResolveObject and ResolveComponent choose between the two forms and
 * throw SerialError when nothing matches, so neither returns null. Both constructors make a
 * non-checking context, so the objects must exist before a reference to them is resolved.
 */
#include "engine/serial/TreeReadContext.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/serial/SerialError.h"
#include "engine/serial/SerialTraits.h"
#include "engine/serial/TypeNames.h"

namespace engine {

TreeReadContext::TreeReadContext(GameObject& root, AssetCatalogue& catalogue, bool allowOutside)
    : ReadContext(false), root_(&root), catalogue_(&catalogue), allowOutside_(allowOutside) {}

TreeReadContext::TreeReadContext(std::vector<GameObject*> roots, AssetCatalogue& catalogue)
    : ReadContext(false), roots_(std::move(roots)), catalogue_(&catalogue) {}

// Takes the world's roots as they are now; a root added later is not found through this context.
TreeReadContext TreeReadContext::ForScene(AssetCatalogue& catalogue) {
    World& world = World::Current();
    std::vector<GameObject*> roots;
    for (size_t i = 0; i < world.rootCount(); ++i) {
        roots.push_back(world.GetRoot(i));
    }
    return TreeReadContext(std::move(roots), catalogue);
}

// Returns the base Object, since an id may belong to an object or a component; each caller casts
// it to the kind it needs.
Object* TreeReadContext::Outside(const Json& ref) const {
    if (!allowOutside_) {
        throw SerialError("expected a path, got " + serial_detail::Text(ref));
    }
    auto id = ref.find("instanceId");
    if (id == ref.end() || !id->is_number_unsigned()) {
        throw SerialError("expected an instance id, got " + serial_detail::Text(ref));
    }
    Object* target = Object::FindById(id->get<uint64_t>());
    if (target == nullptr) {
        throw SerialError("the object referred to by " + serial_detail::Text(ref) + " is gone");
    }
    return target;
}

// With a single root, the steps start at its children and an empty path means the root itself.
// With a scene, the first step picks a root: steps A, B give child B of root A, where a single
// root would give B under its own child A.
GameObject* TreeReadContext::Walk(const ObjectPath::Parsed& path, const std::string& text) const {
    GameObject* current = root_;
    size_t first = 0;
    if (current == nullptr) {
        if (path.steps.empty()) {
            throw SerialError("\"" + text + "\" names no object: a scene path starts with a root's name");
        }
        int i = ObjectPath::Pick(path.steps[0], roots_.size(),
                                 [this](size_t k) -> const std::string& { return roots_[k]->name(); });
        current = i < 0 ? nullptr : roots_[static_cast<size_t>(i)];
        first = 1;
    }
    // Stops at the first step that finds nothing, so FindChild is not handed a null parent.
    for (size_t s = first; s < path.steps.size() && current != nullptr; ++s) {
        current = ObjectPath::FindChild(*current, path.steps[s]);
    }
    if (current == nullptr) {
        throw SerialError("\"" + text + "\" names no object");
    }
    return current;
}

GameObject* TreeReadContext::ResolveObject(const Json& ref) {
    if (ref.is_object()) {
        auto* target = dynamic_cast<GameObject*>(Outside(ref));
        if (target == nullptr) {
            throw SerialError(serial_detail::Text(ref) + " is not an object");
        }
        return target;
    }
    if (!ref.is_string()) {
        throw SerialError("expected a path, got " + serial_detail::Text(ref));
    }
    const std::string& text = ref.get_ref<const std::string&>();
    ObjectPath::Parsed path = ObjectPath::Parse(text);
    if (path.hasComponent) {
        throw SerialError("\"" + text + "\" names a component where an object is expected");
    }
    return Walk(path, text);
}

Component* TreeReadContext::ResolveComponent(const Json& ref, std::type_index) {
    if (ref.is_object()) {
        auto* target = dynamic_cast<Component*>(Outside(ref));
        if (target == nullptr) {
            throw SerialError(serial_detail::Text(ref) + " is not a component");
        }
        return target;
    }
    if (!ref.is_string()) {
        throw SerialError("expected a path, got " + serial_detail::Text(ref));
    }
    const std::string& text = ref.get_ref<const std::string&>();
    ObjectPath::Parsed path = ObjectPath::Parse(text);
    if (!path.hasComponent) {
        throw SerialError("\"" + text + "\" names no component: add \":Type\"");
    }
    // Walk throws instead of returning null, so owner can be dereferenced.
    GameObject* owner = Walk(path, text);
    Component* c = ObjectPath::FindComponent(*owner, path.componentType, path.componentIndex);
    if (c == nullptr) {
        throw SerialError("\"" + text + "\" names no component");
    }
    return c;
}

// The number is an index into kept_: with three entries, 2 gives the last, while 3 falls back to
// the base class.
std::shared_ptr<void> TreeReadContext::KeptAsset(const Json& ref) {
    auto index = ref.find("asset");
    if (kept_ == nullptr || index == ref.end() || !index->is_number_unsigned() ||
        index->get<size_t>() >= kept_->size()) {
        return ReadContext::KeptAsset(ref);
    }
    return (*kept_)[index->get<size_t>()];
}

}  // namespace engine
