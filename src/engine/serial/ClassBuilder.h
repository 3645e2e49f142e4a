#pragma once

#include <any>
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/serial/ClassInfo.h"
#include "engine/serial/ClassRegistry.h"
#include "engine/serial/FieldInfo.h"
#include "engine/serial/MethodInfo.h"
#include "engine/serial/Reflect.h"
#include "engine/serial/SerialTraits.h"

namespace engine {

namespace serial_detail {

// Converter of a field that is never serialized.
struct NoTraits {};

template <class Traits, class V>
class TypedField : public FieldInfo {
public:
    TypedField(std::string name, bool serialized) : FieldInfo(std::move(name), typeid(V), serialized) {}

    std::string typeName() const override {
        if constexpr (std::is_same_v<Traits, NoTraits>) {
            return TypeNames::Of(typeid(V));
        } else {
            return Traits::TypeName();
        }
    }
    Json Write(const Component& component, WriteContext& context) const override {
        if constexpr (std::is_same_v<Traits, NoTraits>) {
            NotSerialized();
        } else {
            return Traits::Write(Load(component), context);
        }
    }
    void Read(Component& component, const Json& value, ReadContext& context) const override {
        if constexpr (std::is_same_v<Traits, NoTraits>) {
            NotSerialized();
        } else {
            V scratch{};
            Traits::Read(value, scratch, context);
            Store(component, std::move(scratch));
        }
    }
    void Check(const Json& value, ReadContext& context) const override {
        if constexpr (std::is_same_v<Traits, NoTraits>) {
            NotSerialized();
        } else {
            V scratch{};
            Traits::Read(value, scratch, context);
        }
    }

protected:
    virtual V Load(const Component& component) const = 0;
    virtual void Store(Component& component, V value) const = 0;

private:
    void Assign(Component& component, const std::any& value) const override {
        Store(component, value.has_value() ? std::any_cast<const V&>(value) : V{});
    }
    std::any GetAny(const Component& component) const override { return std::any(Load(component)); }
};

template <class Traits, class C, class M>
class MemberField final : public TypedField<Traits, M> {
public:
    MemberField(std::string name, bool serialized, M C::*member)
        : TypedField<Traits, M>(std::move(name), serialized), member_(member) {}

protected:
    M Load(const Component& component) const override { return static_cast<const C&>(component).*member_; }
    void Store(Component& component, M value) const override {
        static_cast<C&>(component).*member_ = std::move(value);
    }

private:
    M C::*member_;
};

template <class Traits, class C, class V>
class AccessorField final : public TypedField<Traits, V> {
public:
    using Getter = std::function<V(const C&)>;
    using Setter = std::function<void(C&, V)>;
    AccessorField(std::string name, bool serialized, Getter get, Setter set)
        : TypedField<Traits, V>(std::move(name), serialized), get_(std::move(get)), set_(std::move(set)) {}

protected:
    V Load(const Component& component) const override {
        return get_ ? get_(static_cast<const C&>(component)) : V{};
    }
    void Store(Component& component, V value) const override {
        set_(static_cast<C&>(component), std::move(value));
    }

private:
    Getter get_;
    Setter set_;
};

// The ancestors of a class whose direct base is B, nearest first. A base that carries
// ENGINE_CLASS continues the walk through its own base; one that does not (a template between
// two declared classes) is listed, and the walk goes on from the nearest declared class above it.
template <class B>
void AppendAncestors(std::vector<std::type_index>& out) {
    out.emplace_back(typeid(B));
    if constexpr (requires { typename B::SerialSelf; }) {
        using Declared = typename B::SerialSelf;
        if constexpr (std::is_same_v<Declared, B>) {
            AppendAncestors<typename B::SerialBase>(out);
        } else {
            AppendAncestors<Declared>(out);
        }
    } else if constexpr (std::is_same_v<B, Component>) {
        return;
    } else if constexpr (std::is_base_of_v<Behaviour, B> && !std::is_same_v<B, Behaviour>) {
        AppendAncestors<Behaviour>(out);
    } else {
        AppendAncestors<Component>(out);
    }
}

template <class T>
std::function<std::unique_ptr<Component>()> FactoryFor() {
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        return [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    } else {
        return nullptr;
    }
}

}  // namespace serial_detail

// Marks a field as required: ClassBuilder::Field("x", &C::x, Required).
struct RequiredTag {};
inline constexpr RequiredTag Required{};

// Handed to a class's declaration body (ENGINE_REGISTER_CLASS) to declare its fields, methods and
// class declarations. Members may belong to the class or to any base of it.
//
//   c.Field("speed", &Mover::speed);               int, float, bool, std::string, vec2/3/4, enums,
//                                                  Ref<GameObject>, Ref<T>, AssetRef<T>, vectors
//   c.Field("icon", &Slot::icon, Required);        a reference the code relies on: a prefab or
//                                                  scene that leaves it null, absent or an empty
//                                                  list (or with a null entry) fails to load
//   c.Color("tint", &Image::tint);                 glm::vec4 written as a colour
//   c.FieldWith<MyTraits>("x", &C::x);             a converter of your own; a list of colours is
//                                                  FieldWith<ListTraits<ColorTraits, glm::vec4>>
//   c.Property("text", &Text::text, &Text::SetText);   through a getter and a setter
//   c.Runtime("Data", &Panel::data);               settable by name and value, never serialized
//   c.Runtime<V>("Data", getter, setter);          the same through callables
//   c.Method("OnClickedPlay", &Zhu::OnClickedPlay, ButtonName{"@Play"});   with declarations
//   c.Declare(PanelLayerTag{});                    a declaration on the class itself
template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class C, class M>
    requires std::is_base_of_v<C, T> ClassBuilder& Field(std::string name, M C::*member) {
        static_assert(Serializable<M>,
                      "this field type has no SerialTraits: use FieldWith<Traits>, Color or Runtime");
        return FieldWith<SerialTraits<M>>(std::move(name), member);
    }

    template <class C, class M>
    requires std::is_base_of_v<C, T> ClassBuilder& Field(std::string name, M C::*member, RequiredTag) {
        static_assert(kIsReference<M>, "only references (Ref, AssetRef and lists of them) can be required");
        Field(std::move(name), member);
        info_.RequireLastField();
        return *this;
    }

    template <class Traits, class C, class M>
    requires std::is_base_of_v<C, T> && SerialTraitsFor<Traits, M> ClassBuilder& FieldWith(std::string name,
                                                                                           M C::*member) {
        info_.AddField(
            std::make_unique<serial_detail::MemberField<Traits, C, M>>(std::move(name), true, member));
        return *this;
    }

    template <class C>
    requires std::is_base_of_v<C, T> ClassBuilder& Color(std::string name, glm::vec4 C::*member) {
        return FieldWith<ColorTraits>(std::move(name), member);
    }

    template <class C, class R, class P>
    requires std::is_base_of_v<C, T> && std::is_same_v<std::decay_t<R>, std::decay_t<P>> ClassBuilder&
    Property(std::string name, R (C::*getter)() const, void (C::*setter)(P)) {
        using V = std::decay_t<R>;
        static_assert(Serializable<V>, "this property type has no SerialTraits: use Runtime");
        info_.AddField(std::make_unique<serial_detail::AccessorField<SerialTraits<V>, C, V>>(
            std::move(name), true, [getter](const C& c) -> V { return (c.*getter)(); },
            [setter](C& c, V v) { (c.*setter)(std::move(v)); }));
        return *this;
    }

    template <class C, class M>
    requires std::is_base_of_v<C, T> ClassBuilder& Runtime(std::string name, M C::*member) {
        info_.AddField(std::make_unique<serial_detail::MemberField<serial_detail::NoTraits, C, M>>(
            std::move(name), false, member));
        return *this;
    }

    // `get` may be empty for a property that can only be set.
    template <class V>
    ClassBuilder& Runtime(std::string name, std::function<V(const T&)> get, std::function<void(T&, V)> set) {
        info_.AddField(std::make_unique<serial_detail::AccessorField<serial_detail::NoTraits, T, V>>(
            std::move(name), false, std::move(get), std::move(set)));
        return *this;
    }

    template <class C, class... Declarations>
    requires std::is_base_of_v<C, T> ClassBuilder& Method(std::string name, void (C::*method)(),
                                                          Declarations... declarations) {
        info_.AddMethod(std::make_unique<MethodInfo>(
            std::move(name), [method](Component& target) { (static_cast<C&>(target).*method)(); },
            std::vector<std::any>{std::any(std::move(declarations))...}));
        return *this;
    }

    template <class C, class P, class... Declarations>
    requires std::is_base_of_v<C, T> ClassBuilder& Method(std::string name, void (C::*method)(P),
                                                          Declarations... declarations) {
        using Arg = std::decay_t<P>;
        MethodInfo::Call1 call;
        if constexpr (std::is_same_v<Arg, std::any>) {
            call = [method](Component& target, const std::any& arg) {
                (static_cast<C&>(target).*method)(arg);
            };
        } else {
            call = [method](Component& target, const std::any& arg) {
                (static_cast<C&>(target).*method)(arg.has_value() ? std::any_cast<const Arg&>(arg) : Arg{});
            };
        }
        info_.AddMethod(
            std::make_unique<MethodInfo>(std::move(name), typeid(Arg), std::move(call),
                                         std::vector<std::any>{std::any(std::move(declarations))...}));
        return *this;
    }

    template <class D>
    ClassBuilder& Declare(D declaration) {
        info_.AddDeclaration(std::any(std::move(declaration)));
        return *this;
    }

private:
    ClassInfo& info_;
};

template <class T>
const ClassInfo& ClassRegistry::Register(std::string qualifiedName) {
    static_assert(std::is_same_v<typename T::SerialSelf, T>, "put ENGINE_CLASS(T, Base) in the body of T");
    static_assert(std::is_base_of_v<typename T::SerialBase, T>,
                  "ENGINE_CLASS names a base T does not derive from");
    return Register<T, typename T::SerialBase>(std::move(qualifiedName),
                                               [](ClassBuilder<T>& c) { T::DeclareClass(c); });
}

template <class T, class Base, class Declare>
const ClassInfo& ClassRegistry::Register(std::string qualifiedName, Declare declare) {
    static_assert(std::is_base_of_v<Component, T>, "only components are registered");
    if (const ClassInfo* existing = Find(typeid(T))) {
        return *existing;
    }
    std::vector<std::type_index> ancestors;
    serial_detail::AppendAncestors<Base>(ancestors);
    auto info = std::unique_ptr<ClassInfo>(new ClassInfo(
        std::move(qualifiedName), typeid(T), std::move(ancestors), serial_detail::FactoryFor<T>()));
    ClassBuilder<T> builder(*info);
    declare(builder);
    return Add(std::move(info));
}

}  // namespace engine

#define ENGINE_SERIAL_CONCAT_(a, b) a##b
#define ENGINE_SERIAL_CONCAT(a, b) ENGINE_SERIAL_CONCAT_(a, b)

// In the class's .cpp, followed by the declaration body (see Reflect.h and ClassBuilder above);
// the body sees the builder as `c`.
#define ENGINE_REGISTER_CLASS(Type, qualifiedName)                                                  \
    [[maybe_unused]] static const ::engine::ClassInfo& ENGINE_SERIAL_CONCAT(                        \
        engineRegisteredClass_, __LINE__) = ::engine::ClassRegistry::Register<Type>(qualifiedName); \
    void Type::DeclareClass([[maybe_unused]] ::engine::ClassBuilder<Type>& c)
