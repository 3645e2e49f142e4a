#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// Dereferencing a handle whose target is gone.
class NullReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A handle to an object or component: reads as null once its target is destroyed. Keep these,
// never raw pointers, in anything that may outlive the target.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), id_(target != nullptr ? AsObject(target)->InstanceId() : 0) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return Object::IsAlive(id_) ? ptr_ : nullptr; }
    T* operator->() const { return Required(); }
    T& operator*() const { return *Required(); }
    explicit operator bool() const { return Get() != nullptr; }
    uint64_t Id() const { return id_; }

    // Identity comparison: two handles to the same object compare equal, even after it is gone.
    bool operator==(const Ref& other) const { return id_ == other.id_; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

private:
    static const Object* AsObject(const T* target) { return static_cast<const Object*>(target); }
    T* Required() const {
        T* p = Get();
        if (p == nullptr) {
            throw NullReferenceError(id_ == 0 ? "reference is not set" : "object has been destroyed");
        }
        return p;
    }

    T* ptr_ = nullptr;
    uint64_t id_ = 0;
};

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    size_t operator()(const engine::Ref<T>& r) const noexcept { return std::hash<uint64_t>()(r.Id()); }
};
