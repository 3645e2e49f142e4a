/*
 * Builds live objects from parsed prefab or scene data in separate passes, all below a temporary
 * inactive holder. MakeTree first creates each object with its components, and SetFields then
 * fills the fields, so a reference may point to an object that comes later in the data. After that
 * the roots are switched off, moved out of the holder to their final parent, and switched on last,
 * which is when their components can wake. Until the move, the holder owns everything made, so
 * destroying it undoes a failed build.
 */
#include "engine/serial/PrefabBuilder.h"

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/serial/ClassInfo.h"
#include "engine/serial/PrefabData.h"
#include "engine/serial/SerialError.h"
#include "engine/serial/TreeReadContext.h"

namespace engine {
namespace {

struct Made {
    // Points into the PrefabData, which must stay alive and unchanged until the fields are set.
    const PrefabNode* node;
    GameObject* object;
    std::vector<Component*> components;  // parallel to node->components
};

void ApplyRect(RectTransform& t, const PrefabRect& r) {
    t.SetAnchors(r.anchorMin, r.anchorMax);
    t.SetPivot(r.pivot);
    t.SetSizeDelta(r.sizeDelta);
    // The anchored position has no depth, so z goes in through the local position, keeping x and y
    // as they are. The anchored position is set afterwards and decides x and y.
    if (r.z != 0) {
        glm::vec3 p = t.localPosition();
        t.SetLocalPosition({p.x, p.y, r.z});
    }
    t.SetAnchoredPosition(r.anchoredPosition);
    t.SetLocalEulerAngles(r.rotation);
    t.SetLocalScale(r.scale);
}

void MakeTree(const PrefabNode& node, GameObject* parent, std::vector<Made>& out) {
    GameObject* object = GameObject::Create(node.name, parent);
    object->SetActive(node.active);
    ApplyRect(object->transform(), node.rect);
    Made made{&node, object, {}};
    made.components.reserve(node.components.size());
    for (const PrefabComponent& c : node.components) {
        std::unique_ptr<Component> component = c.type->Create();
        // Done before the component is attached, so the object never receives it in the enabled
        // state.
        if (!c.enabled) {
            if (auto* b = dynamic_cast<Behaviour*>(component.get())) {
                b->SetEnabled(false);
            }
        }
        made.components.push_back(object->AttachComponent(std::move(component)));
    }
    // A parent is recorded before its children. Both builders rely on this to find a root as the
    // first entry its MakeTree call added.
    out.push_back(std::move(made));
    for (const PrefabNode& child : node.children) {
        MakeTree(child, object, out);
    }
}

// Joins plain names for error messages; unlike ObjectPath::Spell it writes no "#N", so two
// siblings of one name read the same.
std::string PathBelow(const GameObject& object, const GameObject& holder) {
    std::string path = object.name();
    for (const GameObject* p = object.parent(); p != nullptr && p != &holder; p = p->parent()) {
        path = p->name() + "/" + path;
    }
    return path;
}

void SetFields(const PrefabData& data, const std::vector<Made>& made, ReadContext& context,
               const GameObject& holder) {
    for (const Made& m : made) {
        for (size_t i = 0; i < m.components.size(); ++i) {
            for (const auto& [field, value] : m.node->components[i].fields) {
                try {
                    field->Read(*m.components[i], value, context);
                } catch (const SerialError& e) {
                    // Only the failing field is known to the inner error; the file and the object
                    // path are added here.
                    throw SerialError(
                        data.Where(PathBelow(*m.object, holder), field->DisplayName() + ": " + e.what()));
                }
            }
        }
    }
}

// An inactive root with an empty rect at the origin: objects below it lay out as scene roots do,
// and nothing below it wakes.
GameObject* MakeHolder() {
    GameObject* holder = GameObject::Create("(instantiating)");
    holder->SetActive(false);
    holder->transform().SetSizeDelta({0, 0});
    return holder;
}

}  // namespace

GameObject* PrefabBuilder::BuildPrefab(const PrefabData& data, AssetCatalogue& catalogue,
                                       const Options& options) {
    if (data.isScene() || data.roots().size() != 1) {
        throw SerialError(data.source() + ": not a prefab");
    }
    GameObject* holder = MakeHolder();
    GameObject* root = nullptr;
    WorldPose pose{};
    try {
        std::vector<Made> made;
        made.reserve(data.ObjectCount());
        MakeTree(data.roots().front(), holder, made);
        root = made.front().object;
        TreeReadContext context(*root, catalogue, options.allowOutside);
        context.SetKeptAssets(options.keptAssets);
        SetFields(data, made, context, *holder);
        const RectTransform& t = root->transform();
        // Without a given pose, the world values are read while the root still hangs below the
        // holder, before the new parent can affect them.
        pose = options.pose.value_or(WorldPose{t.position(), t.rotation(), t.lossyScale()});
    } catch (...) {
        Object::DestroyImmediate(holder);
        throw;
    }
    // Placed switched off, so that what wakes sees its final place and its siblings.
    bool active = root->activeSelf();
    // Leaving the inactive holder could wake the root if it were still on, so its own flag is
    // saved first and restored at the end.
    root->SetActive(false);
    root->SetParent(options.parent, false);
    Object::DestroyImmediate(holder);
    if (options.worldPositionStays) {
        RectTransform& t = root->transform();
        glm::vec3 parentScale =
            options.parent != nullptr ? options.parent->transform().lossyScale() : glm::vec3(1);
        glm::vec3 scale = pose.scale;
        for (int i = 0; i < 3; ++i) {
            // Turns the wanted world scale into a local one, axis by axis: 6 under a parent scale
            // of 2 becomes 3. A parent axis of 0 can't be divided by, so the wanted value is used
            // unchanged.
            scale[i] = parentScale[i] != 0 ? scale[i] / parentScale[i] : scale[i];
        }
        t.SetLocalScale(scale);
        t.SetRotation(pose.rotation);
        t.SetPosition(pose.position);
    }
    // Switching on runs component code that may destroy the root. The Ref notices this, so the
    // caller gets null instead of a dangling pointer.
    Ref<GameObject> alive(root);
    root->SetActive(active);
    return alive.Get();
}

std::vector<GameObject*> PrefabBuilder::BuildScene(const PrefabData& data, AssetCatalogue& catalogue) {
    GameObject* holder = MakeHolder();
    std::vector<GameObject*> roots;
    try {
        std::vector<Made> made;
        made.reserve(data.ObjectCount());
        for (const PrefabNode& node : data.roots()) {
            // The size before the call is the index at which this root's entry will land.
            size_t first = made.size();
            MakeTree(node, holder, made);
            roots.push_back(made[first].object);
        }
        TreeReadContext context(roots, catalogue);
        // Runs once for all the roots together, since a field in one root may refer to an object
        // below another.
        SetFields(data, made, context, *holder);
    } catch (...) {
        Object::DestroyImmediate(holder);
        throw;
    }
    // Every root is in the scene before the first of them wakes, as a scene's objects are.
    for (size_t i = 0; i < roots.size(); ++i) {
        roots[i]->SetActive(false);
        roots[i]->SetDontDestroyOnLoad(data.roots()[i].dontDestroyOnLoad);
        roots[i]->SetParent(nullptr, false);
    }
    Object::DestroyImmediate(holder);
    std::vector<Ref<GameObject>> alive(roots.begin(), roots.end());
    for (size_t i = 0; i < roots.size(); ++i) {
        // A root that woke earlier in this loop may have destroyed this one.
        if (GameObject* r = alive[i].Get()) {
            // The flag comes from the data, because the object's own was cleared before the move.
            r->SetActive(data.roots()[i].active);
        }
    }
    std::vector<GameObject*> out;
    for (auto& r : alive) {
        if (GameObject* o = r.Get()) {
            out.push_back(o);
        }
    }
    return out;
}

}  // namespace engine
