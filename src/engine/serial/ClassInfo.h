#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/serial/FieldInfo.h"
#include "engine/serial/Json.h"
#include "engine/serial/MethodInfo.h"

namespace engine {

class Component;
class ReadContext;

// Run-time information about one registered component class: its names, its place in the class
// hierarchy, how to make one, its declared fields, methods and class declarations. Made by
// ClassRegistry; see ClassBuilder.h for how a class declares itself.
class ClassInfo {
public:
    ClassInfo(const ClassInfo&) = delete;
    ClassInfo& operator=(const ClassInfo&) = delete;

    // "Image" and "engine.Image"; "GameControl" and "stockroom.GameControl".
    const std::string& name() const { return name_; }
    const std::string& qualifiedName() const { return qualifiedName_; }
    std::type_index type() const { return type_; }

    // The nearest registered ancestor class; null for engine.Component.
    const ClassInfo* base() const;
    bool IsA(const ClassInfo& other) const;
    // Also true for ancestors that are not registered themselves (a template base between two
    // registered classes).
    bool IsA(std::type_index type) const;
    bool IsInstance(const Component& component) const;

    // Abstract classes and the built-in RectTransform cannot be made by name.
    bool CanCreate() const { return static_cast<bool>(factory_); }
    // Throws SerialError for a class that cannot be made.
    std::unique_ptr<Component> Create() const;

    // Every field, inherited ones first, in declaration order.
    const std::vector<const FieldInfo*>& Fields() const;
    const FieldInfo* FindField(std::string_view name) const;
    // Throws SerialError "Image has no field 'x'".
    const FieldInfo& RequireField(std::string_view name) const;

    // Every declared method, inherited ones first.
    const std::vector<const MethodInfo*>& Methods() const;
    const MethodInfo* FindMethod(std::string_view name) const;
    // The declared methods carrying a declaration of type D, each with that declaration.
    template <class D>
    std::vector<std::pair<const MethodInfo*, const D*>> MethodsWith() const {
        std::vector<std::pair<const MethodInfo*, const D*>> out;
        for (const MethodInfo* m : Methods()) {
            if (const D* d = m->Find<D>()) {
                out.emplace_back(m, d);
            }
        }
        return out;
    }
    // A class declaration of type D on this class, or else on the nearest ancestor that has one.
    template <class D>
    const D* FindDeclaration() const {
        for (const ClassInfo* c = this; c != nullptr; c = c->base()) {
            for (const std::any& d : c->declarations_) {
                if (const D* typed = std::any_cast<D>(&d)) {
                    return typed;
                }
            }
        }
        return nullptr;
    }

    // Fields by name on a live component of this class or a subclass. Every failure throws a
    // SerialError naming the class and the field; the field is left as it was.
    // JSON values are read through `context`: with TreeReadContext::ForScene, references are
    // paths from the scene's roots ("Canvas/Panel:Image") and assets are addresses in its catalogue.
    void SetJson(Component& component, std::string_view field, const Json& value, ReadContext& context) const;
    Json GetJson(const Component& component, std::string_view field) const;
    // Typed values: the field's own C++ type, or an empty std::any for its default.
    void SetValue(Component& component, std::string_view field, const std::any& value) const;
    std::any GetValue(const Component& component, std::string_view field) const;
    template <class V>
    void Set(Component& component, std::string_view field, V value) const {
        SetValue(component, field, std::any(std::move(value)));
    }
    template <class V>
    V Get(const Component& component, std::string_view field) const {
        return Checked(component, field).template GetValue<V>(component);
    }

private:
    friend class ClassRegistry;
    template <class T>
    friend class ClassBuilder;
    using Factory = std::function<std::unique_ptr<Component>()>;

    ClassInfo(std::string qualifiedName, std::type_index type, std::vector<std::type_index> ancestors,
              Factory factory);
    void AddField(std::unique_ptr<FieldInfo> field);
    void RequireLastField() { ownFields_.back()->required_ = true; }
    void AddMethod(std::unique_ptr<MethodInfo> method);
    void AddDeclaration(std::any declaration) { declarations_.push_back(std::move(declaration)); }
    void Refresh() const;
    const FieldInfo& Checked(const Component& component, std::string_view field) const;

    std::string name_;
    std::string qualifiedName_;
    std::type_index type_;
    std::vector<std::type_index> ancestors_;  // nearest first
    Factory factory_;
    std::vector<std::unique_ptr<FieldInfo>> ownFields_;
    std::vector<std::unique_ptr<MethodInfo>> ownMethods_;
    std::vector<std::any> declarations_;

    // Resolved lazily: a base class may register after its subclasses.
    mutable uint64_t generation_ = 0;
    mutable const ClassInfo* base_ = nullptr;
    mutable std::vector<const FieldInfo*> fields_;
    mutable std::vector<const MethodInfo*> methods_;
};

}  // namespace engine
