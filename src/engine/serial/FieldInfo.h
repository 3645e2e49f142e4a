#pragma once

#include <any>
#include <string>
#include <typeindex>

#include "engine/serial/Json.h"

namespace engine {

class ClassInfo;
class Component;
class ReadContext;
class WriteContext;

// One declared field or property of a component class. Serialized fields go to prefabs and
// scenes; runtime-only ones (a panel's "Data" record) can only be set and read by value.
// Declared with ClassBuilder; found through ClassInfo.
class FieldInfo {
public:
    virtual ~FieldInfo() = default;
    FieldInfo(const FieldInfo&) = delete;
    FieldInfo& operator=(const FieldInfo&) = delete;

    const std::string& name() const { return name_; }
    bool serialized() const { return serialized_; }
    // A reference every prefab and scene must set (ClassBuilder's Required): loading one that
    // leaves it unset fails.
    bool required() const { return required_; }
    // The C++ type Set and Get take.
    std::type_index valueType() const { return valueType_; }
    // "int", "list of vec2", "reference to Image", ...
    virtual std::string typeName() const = 0;
    // The class that declared it (a base of the component's class for an inherited field).
    const ClassInfo& declaringClass() const { return *owner_; }
    // "Image.color", for messages.
    std::string DisplayName() const;

    // JSON forms, for serialized fields only. Read is all or nothing: on a SerialError the field
    // keeps its value. Check reads into a scratch value, proving the value would be accepted.
    virtual Json Write(const Component& component, WriteContext& context) const = 0;
    virtual void Read(Component& component, const Json& value, ReadContext& context) const = 0;
    virtual void Check(const Json& value, ReadContext& context) const = 0;

    // By value. An empty std::any sets the type's default value (a null record); a value of
    // another type than valueType() is refused with a SerialError naming both types.
    void Set(Component& component, const std::any& value) const;
    std::any Get(const Component& component) const { return GetAny(component); }
    template <class V>
    void SetValue(Component& component, V value) const {
        Set(component, std::any(std::move(value)));
    }
    template <class V>
    V GetValue(const Component& component) const {
        CheckType(typeid(V));
        return std::any_cast<V>(GetAny(component));
    }

protected:
    FieldInfo(std::string name, std::type_index valueType, bool serialized)
        : name_(std::move(name)), valueType_(valueType), serialized_(serialized) {}
    virtual void Assign(Component& component, const std::any& value) const = 0;
    virtual std::any GetAny(const Component& component) const = 0;
    [[noreturn]] void NotSerialized() const;

private:
    friend class ClassInfo;
    void CheckType(std::type_index given) const;

    std::string name_;
    std::type_index valueType_;
    bool serialized_;
    bool required_ = false;
    const ClassInfo* owner_ = nullptr;
};

}  // namespace engine
