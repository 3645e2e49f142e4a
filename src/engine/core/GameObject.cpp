/*
 * Keeps the tree of objects, each owned by its parent's child list or by the World's roots, and
 * tells components when they become active or inactive. A changed active flag, a new parent and
 * destruction all go through UpdateActiveInHierarchy, which walks down from the changed object.
 * Callbacks run in the middle of these walks and may change the tree, so the walks hold Ref
 * handles. Destruction runs its callbacks over the subtree first and frees the object after.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Behaviour.h"
#include "engine/core/RectTransform.h"
#include "engine/core/ViewChanges.h"
#include "engine/core/World.h"
#include "engine/util/Log.h"

namespace engine {

// The transform goes straight into components_, since AttachComponent refuses a RectTransform;
// transform_ only borrows it.
GameObject::GameObject(std::string name) : name_(std::move(name)) {
    auto t = std::make_unique<RectTransform>();
    t->owner_ = this;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, so that nothing below ever sees a half-destroyed parent.
    children_.clear();
    components_.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = object.get();
    if (parent != nullptr) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(object));
    } else {
        World::Current().AdoptRoot(std::move(object));
    }
    raw->UpdateActiveInHierarchy();
    ViewChanges::Note();
    return raw;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    ViewChanges::Note();
    UpdateActiveInHierarchy();
}

void GameObject::UpdateActiveInHierarchy() {
    bool should = activeSelf_ && !destroying_ && (parent_ == nullptr || parent_->activeInHierarchy_);
    // An unchanged result ends the walk, since children depend only on this object's state and
    // their own flags. A child switched on under an inactive parent stays inactive and runs no
    // callbacks.
    if (should == activeInHierarchy_) {
        return;
    }
    // Stored before the callbacks, so that components and children added during the walk, which it
    // does not visit, take the new state as they are added.
    activeInHierarchy_ = should;
    Ref<GameObject> self(this);

    // Callbacks may add, remove or destroy anything; walk handles and stop once the state this
    // walk is applying has been overturned.
    std::vector<Ref<Component>> components;
    components.reserve(components_.size());
    for (auto& c : components_) {
        components.emplace_back(c.get());
    }
    for (auto& ref : components) {
        Component* c = ref.Get();
        if (c == nullptr) {
            continue;
        }
        if (should) {
            c->HandleActivated();
        } else {
            c->HandleDeactivated();
        }
        // If an OnEnable calls SetActive(false), the nested call has already walked the object as
        // inactive; going on would send HandleActivated to the rest of it.
        if (!self || activeInHierarchy_ != should) {
            return;
        }
    }
    std::vector<Ref<GameObject>> children;
    children.reserve(children_.size());
    for (auto& child : children_) {
        children.emplace_back(child.get());
    }
    for (auto& ref : children) {
        // An earlier callback may have moved the child to another parent, in which case SetParent
        // has settled its state.
        if (GameObject* child = ref.Get(); child != nullptr && child->parent_ == this) {
            child->UpdateActiveInHierarchy();
        }
        if (!self || activeInHierarchy_ != should) {
            return;
        }
    }
}

std::vector<std::unique_ptr<GameObject>>& GameObject::Siblings() {
    return parent_ != nullptr ? parent_->children_ : World::Current().roots();
}

int GameObject::GetSiblingIndex() const {
    auto& list = const_cast<GameObject*>(this)->Siblings();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = Siblings();
    int from = GetSiblingIndex();
    if (from < 0) {
        return;
    }
    // The index is the final position, counted after removal: moving A to 2 in A, B, C, D leaves
    // B, C, D and then gives B, C, A, D. Values beyond the ends are clamped.
    int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (to == from) {
        return;
    }
    ViewChanges::Note();
    auto self = std::move(list[from]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(self));
}

void GameObject::SetAsLastSibling() {
    SetSiblingIndex(static_cast<int>(Siblings().size()) - 1);
}
void GameObject::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// Counts an object as its own child, so the same test lets SetParent refuse both itself and a
// descendant.
bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* p = this; p != nullptr; p = p->parent_) {
        if (p == ancestor) {
            return true;
        }
    }
    return false;
}

// Hands ownership to the caller, which must attach the object again or let it die. Relies on the
// parent's list holding this object whenever parent_ is set.
std::unique_ptr<GameObject> GameObject::Release() {
    RectTransform::ParentChanged();
    if (parent_ == nullptr) {
        return World::Current().ReleaseRoot(this);
    }
    auto& list = parent_->children_;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& c) { return c.get() == this; });
    std::unique_ptr<GameObject> self = std::move(*it);
    list.erase(it);
    parent_ = nullptr;
    return self;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) {
        return;
    }
    if (parent != nullptr && parent->IsChildOf(this)) {
        Log::Error("SetParent: '" + name_ + "' cannot become a child of its own descendant '" +
                   parent->name_ + "'");
        return;
    }
    // Read before Release, while the old parent still counts, because these are the world values
    // to restore.
    glm::vec3 position = transform_->position();
    glm::quat rotation = transform_->rotation();
    glm::vec3 scale = transform_->lossyScale();

    auto self = Release();
    parent_ = parent;
    if (parent != nullptr) {
        parent->children_.push_back(std::move(self));
    } else {
        World::Current().AdoptRoot(std::move(self));
    }

    if (worldPositionStays) {
        glm::vec3 parentScale = parent != nullptr ? parent->transform().lossyScale() : glm::vec3(1);
        for (int i = 0; i < 3; ++i) {
            // A world scale of 6 under a parent scale of 2 becomes a local scale of 3. Where the
            // parent's scale is 0 there is no quotient, and the world value is kept.
            scale[i] = parentScale[i] != 0 ? scale[i] / parentScale[i] : scale[i];
        }
        transform_->SetLocalScale(scale);
        transform_->SetRotation(rotation);
        transform_->SetPosition(position);
    }
    UpdateActiveInHierarchy();
}

// Goes down one name per step: "a/b" looks for a child "a", then for its child "b". The first
// match is taken with no going back, so of two children named "a" only the first is searched. An
// empty path gives null.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty() && current != nullptr) {
        size_t slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const GameObject* next = nullptr;
        for (auto& child : current->children_) {
            if (child->name_ == head) {
                next = child.get();
                break;
            }
        }
        current = next;
    }
    return const_cast<GameObject*>(current == this ? nullptr : current);
}

std::string GameObject::Path() const {
    std::string path = name_;
    for (const GameObject* p = parent_; p != nullptr; p = p->parent_) {
        path = p->name_ + "/" + path;
    }
    return path;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    if (dynamic_cast<RectTransform*>(component.get()) != nullptr) {
        throw std::logic_error("an object has exactly one RectTransform");
    }
    Component* raw = component.get();
    raw->owner_ = this;
    components_.push_back(std::move(component));
    ViewChanges::Note();
    if (auto* b = dynamic_cast<Behaviour*>(raw)) {
        World::Current().RegisterBehaviour(b);
    }
    if (activeInHierarchy_) {
        raw->HandleActivated();
    }
    return raw;
}

void GameObject::DetachComponent(Component* component) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [component](auto& c) { return c.get() == component; });
    if (it != components_.end()) {
        auto doomed = std::move(*it);
        components_.erase(it);
        ViewChanges::Note();
    }
}

void GameObject::RunDestroyCallbacks() {
    // Makes the next call work out an inactive state, and turns a DestroyNow from inside a
    // callback into a no-op.
    destroying_ = true;
    UpdateActiveInHierarchy();  // OnDisable for everything live below
    std::vector<Ref<Component>> components;
    for (auto& c : components_) {
        components.emplace_back(c.get());
    }
    for (auto& ref : components) {
        if (Component* c = ref.Get()) {
            c->HandleDestroying();
        }
    }
    std::vector<Ref<GameObject>> children;
    for (auto& child : children_) {
        children.emplace_back(child.get());
    }
    // Inactive children are visited too, since a behaviour that woke earlier is still owed its
    // OnDestroy.
    for (auto& ref : children) {
        if (GameObject* child = ref.Get(); child != nullptr && !child->destroying_) {
            child->RunDestroyCallbacks();
        }
    }
}

void GameObject::DestroyNow() {
    if (destroying_) {
        return;
    }
    Ref<GameObject> self(this);
    RunDestroyCallbacks();
    // A callback may have freed this object already, for example by destroying its parent.
    // Otherwise it leaves its list before its destructor runs.
    if (!self) {
        return;
    }
    auto owned = Release();
    owned.reset();
}

}  // namespace engine
