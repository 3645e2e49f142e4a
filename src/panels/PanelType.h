#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "engine/serial/ClassRegistry.h"

namespace stockroom {

class UIBase;
class UILayer;

// The identity of a panel class at run time: equal for the same class, with the class's short
// name (also its panel asset's name), its qualified name and its layer declaration. A default
// identity is "none". Panel classes are registered classes (ENGINE_CLASS / ENGINE_REGISTER_CLASS).
class PanelType {
public:
    PanelType() = default;
    explicit PanelType(const engine::ClassInfo* info) : info_(info) {}

    // Throw std::logic_error for a class that is not registered.
    template <class T>
    static PanelType Of() {
        const engine::ClassInfo* info = engine::ClassRegistry::Find<T>();
        if (info == nullptr) {
            Unregistered(typeid(T));
        }
        return PanelType(info);
    }
    static PanelType Of(const UIBase& panel);

    explicit operator bool() const { return info_ != nullptr; }
    bool operator==(const PanelType& other) const = default;
    const engine::ClassInfo* info() const { return info_; }

    // Empty for none.
    const std::string& ShortName() const;
    const std::string& QualifiedName() const;
    // The class's own layer or the nearest base class's; null for none and for nested panels.
    const UILayer* Layer() const;

private:
    [[noreturn]] static void Unregistered(const std::type_info& type);
    const engine::ClassInfo* info_ = nullptr;
};

}  // namespace stockroom

template <>
struct std::hash<stockroom::PanelType> {
    size_t operator()(const stockroom::PanelType& t) const noexcept {
        return std::hash<const void*>()(t.info());
    }
};
