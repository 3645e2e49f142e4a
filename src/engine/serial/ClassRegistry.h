#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/serial/ClassInfo.h"

namespace engine {

class Component;
template <class T>
class ClassBuilder;

// Every registered component class, by short name, qualified name and C++ type. The engine's own
// engine.Component, engine.Behaviour and engine.RectTransform are always there.
class ClassRegistry {
public:
    // Short or qualified name; null when unknown, or when a short name is shared by two classes.
    static const ClassInfo* Find(std::string_view name);
    static const ClassInfo* Find(std::type_index type);
    template <class T>
    static const ClassInfo* Find() {
        return Find(typeid(T));
    }
    // The class of a live component, by its dynamic type; null when it is not registered.
    static const ClassInfo* Of(const Component& component);
    // Throw SerialError: "unknown component type 'X'" / "... is shared by A and B" / "... is not
    // registered".
    static const ClassInfo& Require(std::string_view name);
    static const ClassInfo& RequireOf(const Component& component);
    // A new, unattached component of the named class.
    static std::unique_ptr<Component> Create(std::string_view name);
    static std::vector<const ClassInfo*> All();
    // Changes whenever a class is added, so cached lookups know to look again.
    static uint64_t Generation();

    // Registers T, which carries ENGINE_CLASS(T, Base) and defines T::DeclareClass. Registering
    // a type again returns the first registration. Defined in ClassBuilder.h.
    template <class T>
    static const ClassInfo& Register(std::string qualifiedName);
    // Registers T from outside the class, with Base its direct base and `declare` a callable
    // taking ClassBuilder<T>&; for classes that cannot carry the macro.
    template <class T, class Base, class Declare>
    static const ClassInfo& Register(std::string qualifiedName, Declare declare);

private:
    struct Registry;
    static Registry& TheRegistry();
    static const ClassInfo& Add(std::unique_ptr<ClassInfo> info);
};

}  // namespace engine
