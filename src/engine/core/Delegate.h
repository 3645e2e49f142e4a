#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/Object.h"

namespace engine {

template <class Signature>
class Delegate;

// A callable handler that can be found again by identity, so that whoever added it can remove it:
//   - a method bound to an object compares equal to any other delegate binding the same method
//     to the same object (the usual way to add and later remove a listener);
//   - a callable given with a key compares equal to any callable given with the same key;
//   - any other callable compares equal only to copies of the delegate made from it.
// A delegate bound to an engine Object does nothing once that object is destroyed (and returns a
// default value), so a forgotten listener can never reach a dead object.
template <class R, class... Args>
class Delegate<R(Args...)> {
public:
    Delegate() = default;

    template <class T, class Base>
    requires std::is_base_of_v<Base, T> Delegate(T* object, R (Base::*method)(Args...)) {
        BindMethod(object, method, [object, method](Args... args) -> R {
            return (object->*method)(std::forward<Args>(args)...);
        });
    }

    template <class T, class Base>
    requires std::is_base_of_v<Base, T> Delegate(const T* object, R (Base::*method)(Args...) const) {
        BindMethod(object, method, [object, method](Args... args) -> R {
            return (object->*method)(std::forward<Args>(args)...);
        });
    }

    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Delegate> && std::is_invocable_r_v<R, F&, Args...>)
        Delegate(F&& callable)
        : call_(std::forward<F>(callable)), kind_(Kind::Unique) {
        unique_ = std::make_shared<char>();
    }

    // A callable that compares by `key` (and by `owner` when one is given).
    template <class F>
    static Delegate Keyed(std::string key, F&& callable) {
        return Keyed(nullptr, std::move(key), std::forward<F>(callable));
    }
    template <class F>
    static Delegate Keyed(const void* owner, std::string key, F&& callable) {
        Delegate d;
        d.call_ = std::function<R(Args...)>(std::forward<F>(callable));
        d.kind_ = Kind::Keyed;
        d.target_ = owner;
        d.key_ = std::move(key);
        return d;
    }

    explicit operator bool() const { return static_cast<bool>(call_); }

    // False once the object a method was bound to is destroyed.
    bool IsAlive() const { return objectId_ == 0 || Object::IsAlive(objectId_); }

    R operator()(Args... args) const {
        if (!call_ || !IsAlive()) {
            if constexpr (!std::is_void_v<R>) {
                return R{};
            } else {
                return;
            }
        }
        return call_(std::forward<Args>(args)...);
    }

    bool operator==(const Delegate& other) const {
        if (kind_ != other.kind_) {
            return false;
        }
        switch (kind_) {
            case Kind::Empty:
                return true;
            case Kind::Method:
                return target_ == other.target_ && objectId_ == other.objectId_ &&
                       *methodType_ == *other.methodType_ && methodSize_ == other.methodSize_ &&
                       std::memcmp(method_.data(), other.method_.data(), methodSize_) == 0;
            case Kind::Keyed:
                return target_ == other.target_ && key_ == other.key_;
            case Kind::Unique:
                return unique_ == other.unique_;
        }
        return false;
    }

private:
    enum class Kind { Empty, Method, Keyed, Unique };

    template <class T, class M, class F>
    void BindMethod(T* object, M method, F&& call) {
        static_assert(sizeof(M) <= sizeof(method_), "member pointer larger than expected");
        call_ = std::forward<F>(call);
        kind_ = Kind::Method;
        // The most-derived address, so that binding through a base pointer finds the same object.
        if constexpr (std::is_polymorphic_v<T>) {
            target_ = dynamic_cast<const void*>(object);
        } else {
            target_ = object;
        }
        if constexpr (std::is_base_of_v<Object, T>) {
            objectId_ = object != nullptr ? static_cast<const Object*>(object)->InstanceId() : 0;
        }
        methodType_ = &typeid(M);
        methodSize_ = sizeof(M);
        std::memcpy(method_.data(), &method, sizeof(M));
    }

    std::function<R(Args...)> call_;
    Kind kind_ = Kind::Empty;
    const void* target_ = nullptr;
    uint64_t objectId_ = 0;
    const std::type_info* methodType_ = nullptr;
    size_t methodSize_ = 0;
    std::array<unsigned char, 2 * sizeof(void*) + sizeof(ptrdiff_t)> method_{};
    std::string key_;
    std::shared_ptr<char> unique_;
};

}  // namespace engine
