#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class RectTransform;

// A node of the scene tree. Owned by its parent, or by the world's scene when it is a root.
// Every object carries a RectTransform as its first component.
class GameObject final : public Object {
public:
    // Makes an object under `parent` (or as a scene root) and returns it; the owner keeps it.
    static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Survives scene loads; only meaningful on roots.
    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }
    void SetDontDestroyOnLoad(bool keep) { dontDestroyOnLoad_ = keep; }
    bool IsBeingDestroyed() const { return destroying_; }

    GameObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    GameObject* GetChild(size_t index) const { return children_.at(index).get(); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Moves this object under `parent` (null: the scene root). With worldPositionStays the
    // world position, rotation and scale are kept; otherwise the local values are.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    bool IsChildOf(const GameObject* ancestor) const;

    // A descendant by path of names joined by "/", or null.
    GameObject* Find(std::string_view path) const;
    // Names from the scene root down to this object, joined by "/".
    std::string Path() const;

    RectTransform& transform() const { return *transform_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        return static_cast<T*>(AttachComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* AttachComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get())) {
                return typed;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get())) {
                out.push_back(typed);
            }
        }
        return out;
    }
    // Depth-first, this object first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) {
            return nullptr;
        }
        if (auto* c = GetComponent<T>()) {
            return c;
        }
        for (auto& child : children_) {
            if (auto* c = child->GetComponentInChildren<T>(includeInactive)) {
                return c;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then each ancestor.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o != nullptr; o = o->parent_) {
            if (auto* c = o->GetComponent<T>()) {
                return c;
            }
        }
        return nullptr;
    }
    size_t componentCount() const { return components_.size(); }
    Component* GetComponentAt(size_t index) const { return components_.at(index).get(); }

    // Used by the world when it destroys a component.
    void DetachComponent(Component* component);

protected:
    void DestroyNow() override;

private:
    friend class World;
    explicit GameObject(std::string name);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) {
            return;
        }
        for (auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get())) {
                out.push_back(typed);
            }
        }
        for (auto& child : children_) {
            child->CollectInChildren<T>(out, includeInactive);
        }
    }

    void UpdateActiveInHierarchy();
    void RunDestroyCallbacks();
    std::unique_ptr<GameObject> Release();
    std::vector<std::unique_ptr<GameObject>>& Siblings();

    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool dontDestroyOnLoad_ = false;
    bool destroying_ = false;
    GameObject* parent_ = nullptr;
    RectTransform* transform_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
