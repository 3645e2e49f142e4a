#pragma once

#include <any>
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class ClassInfo;
class Component;

// A method of a component class declared for run-time lookup, with the declarations attached
// to it (a button name, a bus message, a timer). Methods take no parameter or one; a method of
// one parameter receives its argument as a std::any, or as its own type when declared so.
class MethodInfo {
public:
    using Call0 = std::function<void(Component&)>;
    using Call1 = std::function<void(Component&, const std::any&)>;

    MethodInfo(std::string name, Call0 call, std::vector<std::any> declarations);
    MethodInfo(std::string name, std::type_index parameter, Call1 call, std::vector<std::any> declarations);

    const std::string& name() const { return name_; }
    int parameterCount() const { return call1_ ? 1 : 0; }
    std::type_index parameterType() const { return parameter_; }
    const ClassInfo& declaringClass() const { return *owner_; }

    // Throws std::invalid_argument when called with the wrong number of arguments.
    void Invoke(Component& target) const;
    void Invoke(Component& target, const std::any& argument) const;

    const std::vector<std::any>& declarations() const { return declarations_; }
    // The first attached declaration of type D, or null.
    template <class D>
    const D* Find() const {
        for (const std::any& d : declarations_) {
            if (const D* typed = std::any_cast<D>(&d)) {
                return typed;
            }
        }
        return nullptr;
    }

private:
    friend class ClassInfo;
    std::string name_;
    std::type_index parameter_;
    Call0 call0_;
    Call1 call1_;
    std::vector<std::any> declarations_;
    const ClassInfo* owner_ = nullptr;
};

}  // namespace engine
