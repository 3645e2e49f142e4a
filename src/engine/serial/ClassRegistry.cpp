/*
 * Holds the one process-wide table of component classes and resolves names and C++ types to their
 * ClassInfo. Registration goes through Add, which fills the indexes and raises the generation that
 * tells each ClassInfo to rebuild its cached lists. The Find functions and Of report a miss as
 * null, while the Require functions turn it into a SerialError that says why.
 */
#include "engine/serial/ClassRegistry.h"

#include <map>
#include <unordered_map>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/serial/SerialError.h"

namespace engine {

// The vector owns the classes and the maps point into them; nothing is removed, so a ClassInfo
// pointer stays valid as more classes are added. The generation starts at 1 because a ClassInfo
// starts at 0 and must refresh on first use.
struct ClassRegistry::Registry {
    std::vector<std::unique_ptr<ClassInfo>> classes;
    std::unordered_map<std::type_index, const ClassInfo*> byType;
    std::map<std::string, const ClassInfo*, std::less<>> byQualifiedName;
    std::map<std::string, std::vector<const ClassInfo*>, std::less<>> byShortName;
    uint64_t generation = 1;
};

ClassRegistry::Registry& ClassRegistry::TheRegistry() {
    static Registry registry;
    static bool started = false;
    if (!started) {
        // Set before the Add calls, which come back into this function; otherwise they would
        // recurse without end.
        started = true;
        // Built in, and never made by name: a bare component does nothing, and the transform
        // comes with its object.
        Add(std::unique_ptr<ClassInfo>(new ClassInfo("engine.Component", typeid(Component), {}, nullptr)));
        Add(std::unique_ptr<ClassInfo>(
            new ClassInfo("engine.Behaviour", typeid(Behaviour), {typeid(Component)}, nullptr)));
        Add(std::unique_ptr<ClassInfo>(
            new ClassInfo("engine.RectTransform", typeid(RectTransform), {typeid(Component)}, nullptr)));
    }
    return registry;
}

const ClassInfo& ClassRegistry::Add(std::unique_ptr<ClassInfo> info) {
    Registry& r = TheRegistry();
    const ClassInfo* raw = info.get();
    // Checked before anything is stored, so a refused class leaves the indexes and the generation
    // unchanged.
    if (auto it = r.byQualifiedName.find(raw->qualifiedName()); it != r.byQualifiedName.end()) {
        throw std::logic_error("two classes are registered as '" + raw->qualifiedName() + "'");
    }
    r.classes.push_back(std::move(info));
    r.byType.emplace(raw->type(), raw);
    r.byQualifiedName.emplace(raw->qualifiedName(), raw);
    r.byShortName[raw->name()].push_back(raw);
    ++r.generation;
    return *raw;
}

const ClassInfo* ClassRegistry::Find(std::string_view name) {
    Registry& r = TheRegistry();
    // An exact qualified name wins over short names: a class registered as plain "GameControl" is
    // found even when "stockroom.GameControl" shares that short name.
    if (auto it = r.byQualifiedName.find(name); it != r.byQualifiedName.end()) {
        return it->second;
    }
    if (auto it = r.byShortName.find(name); it != r.byShortName.end() && it->second.size() == 1) {
        return it->second.front();
    }
    return nullptr;
}

const ClassInfo* ClassRegistry::Find(std::type_index type) {
    Registry& r = TheRegistry();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

// Matches the exact class only; an unregistered subclass does not fall back to its registered
// base.
const ClassInfo* ClassRegistry::Of(const Component& component) {
    return Find(typeid(component));
}

const ClassInfo& ClassRegistry::Require(std::string_view name) {
    if (const ClassInfo* info = Find(name)) {
        return *info;
    }
    Registry& r = TheRegistry();
    // Find returns null both for unknown and for shared names, so the short names are looked up
    // again to tell the two apart and list the candidates.
    if (auto it = r.byShortName.find(name); it != r.byShortName.end() && it->second.size() > 1) {
        std::string names;
        for (const ClassInfo* c : it->second) {
            names += (names.empty() ? "" : ", ") + c->qualifiedName();
        }
        throw SerialError("component type '" + std::string(name) + "' is ambiguous (" + names +
                          "): use the qualified name");
    }
    throw SerialError("unknown component type '" + std::string(name) + "'");
}

const ClassInfo& ClassRegistry::RequireOf(const Component& component) {
    if (const ClassInfo* info = Of(component)) {
        return *info;
    }
    throw SerialError("component class " + TypeNames::Demangled(typeid(component)) + " is not registered");
}

std::unique_ptr<Component> ClassRegistry::Create(std::string_view name) {
    return Require(name).Create();
}

// In order of registration, with the built-in classes first. The list is a copy, so later
// registrations do not change it.
std::vector<const ClassInfo*> ClassRegistry::All() {
    std::vector<const ClassInfo*> out;
    for (auto& c : TheRegistry().classes) {
        out.push_back(c.get());
    }
    return out;
}

uint64_t ClassRegistry::Generation() {
    return TheRegistry().generation;
}

}  // namespace engine
