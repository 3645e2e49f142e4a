#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/serial/EnumNames.h"
#include "engine/serial/Json.h"
#include "engine/serial/ReadContext.h"
#include "engine/serial/SerialError.h"
#include "engine/serial/TypeNames.h"
#include "engine/serial/WriteContext.h"

namespace engine {

// The converter between a field's C++ type and its JSON form. Specialise it for a type of your
// own with three static members:
//   static std::string TypeName();                                  "int", "list of vec2", ...
//   static Json Write(const T& value, WriteContext& context);
//   static void Read(const Json& json, T& value, ReadContext& context);   throws SerialError
// Read throws a message that describes the value only ("expected a number, got \"x\""); the
// caller adds the file, object and field.
template <class T>
struct SerialTraits;

template <class Traits, class T>
concept SerialTraitsFor = requires(const T& v, T& out, const Json& j, ReadContext& r, WriteContext& w) {
    { Traits::TypeName() } -> std::convertible_to<std::string>;
    { Traits::Write(v, w) } -> std::same_as<Json>;
    Traits::Read(j, out, r);
};

template <class T>
concept Serializable = SerialTraitsFor<SerialTraits<T>, T>;

// Types whose value refers to something else (an object, a component, an asset) and may be
// unset; only these can be declared required. Specialised beside each reference type.
template <class T>
inline constexpr bool kIsReference = false;

template <class T>
inline constexpr bool kIsReference<Ref<T>> = true;

template <class E>
inline constexpr bool kIsReference<std::vector<E>> = kIsReference<E>;

namespace serial_detail {

// JSON text for messages; bytes that are not UTF-8 are shown replaced rather than failing.
inline std::string Text(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

inline std::string Describe(const Json& j) {
    std::string text = Text(j);
    if (text.size() > 40) {
        text = text.substr(0, 37) + "...";
    }
    return text;
}

[[noreturn]] inline void Expected(const std::string& what, const Json& got) {
    throw SerialError("expected " + what + ", got " + Describe(got));
}

inline double Number(const Json& j, const char* what) {
    if (!j.is_number()) {
        Expected(what, j);
    }
    return j.get<double>();
}

// A number past the range of T would become infinity, which the writer writes as null: the value
// could not be read back.
template <std::floating_point T = float>
T Floating(const Json& j, const char* what) {
    double d = Number(j, what);
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) {
        Expected("a number that fits float", j);
    }
    return static_cast<T>(d);
}

}  // namespace serial_detail

template <>
struct SerialTraits<bool> {
    static std::string TypeName() { return "bool"; }
    static Json Write(const bool& v, WriteContext&) { return v; }
    static void Read(const Json& j, bool& out, ReadContext&) {
        if (!j.is_boolean()) {
            serial_detail::Expected("true or false", j);
        }
        out = j.get<bool>();
    }
};

template <class T>
requires std::is_integral_v<T> &&(!std::is_same_v<T, bool>)struct SerialTraits<T> {
    static std::string TypeName() { return std::is_signed_v<T> ? "int" : "unsigned int"; }
    static Json Write(const T& v, WriteContext&) { return v; }
    static void Read(const Json& j, T& out, ReadContext&) {
        double d = serial_detail::Number(j, "a whole number");
        // Whole numbers written with a fraction part (3.0) are accepted; 3.5 is not.
        if (j.is_number_float() && d != std::floor(d)) {
            serial_detail::Expected("a whole number", j);
        }
        if (j.is_number_unsigned()) {
            auto u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) {
                serial_detail::Expected("a number that fits " + TypeName(), j);
            }
            out = static_cast<T>(u);
            return;
        }
        if (d < static_cast<double>(std::numeric_limits<T>::min()) ||
            d > static_cast<double>(std::numeric_limits<T>::max())) {
            serial_detail::Expected("a number that fits " + TypeName(), j);
        }
        out = j.is_number_integer() ? static_cast<T>(j.get<int64_t>()) : static_cast<T>(d);
    }
};

template <std::floating_point T>
struct SerialTraits<T> {
    static std::string TypeName() { return "float"; }
    static Json Write(const T& v, WriteContext&) { return v; }
    static void Read(const Json& j, T& out, ReadContext&) { out = serial_detail::Floating<T>(j, "a number"); }
};

template <>
struct SerialTraits<std::string> {
    static std::string TypeName() { return "string"; }
    static Json Write(const std::string& v, WriteContext&) { return v; }
    static void Read(const Json& j, std::string& out, ReadContext&) {
        if (!j.is_string()) {
            serial_detail::Expected("a string", j);
        }
        out = j.get<std::string>();
    }
};

// Enums with EnumNames are written by name and read by name or by number; other enums are
// stored as their number.
template <class T>
requires std::is_enum_v<T>
struct SerialTraits<T> {
    using Underlying = std::underlying_type_t<T>;
    static std::string TypeName() { return "enum " + TypeNames::Of(typeid(T)); }
    static Json Write(const T& v, WriteContext& w) {
        if constexpr (NamedEnum<T>) {
            auto index = static_cast<std::make_unsigned_t<Underlying>>(v);
            if (index < std::size(EnumNames<T>::kNames)) {
                return std::string(EnumNames<T>::kNames[index]);
            }
        }
        return SerialTraits<Underlying>::Write(static_cast<Underlying>(v), w);
    }
    static void Read(const Json& j, T& out, ReadContext& r) {
        if constexpr (NamedEnum<T>) {
            const auto& names = EnumNames<T>::kNames;
            if (j.is_string()) {
                const std::string& text = j.get_ref<const std::string&>();
                for (size_t i = 0; i < std::size(names); ++i) {
                    if (names[i] == text) {
                        out = static_cast<T>(i);
                        return;
                    }
                }
                serial_detail::Expected(Choices(), j);
            }
            if (!j.is_number()) {
                serial_detail::Expected(Choices(), j);
            }
            Underlying u{};
            SerialTraits<Underlying>::Read(j, u, r);
            auto value = static_cast<long long>(u);
            if (value < 0 || value >= static_cast<long long>(std::size(names))) {
                serial_detail::Expected(Choices(), j);
            }
            out = static_cast<T>(u);
        } else {
            Underlying u{};
            SerialTraits<Underlying>::Read(j, u, r);
            out = static_cast<T>(u);
        }
    }

private:
    // "one of \"Simple\", \"Sliced\", \"Filled\" (or 0 to 2)"
    static std::string Choices() {
        std::string text = "one of ";
        const auto& names = EnumNames<T>::kNames;
        for (size_t i = 0; i < std::size(names); ++i) {
            text += (i == 0 ? "\"" : ", \"") + std::string(names[i]) + "\"";
        }
        return text + " (or 0 to " + std::to_string(std::size(names) - 1) + ")";
    }
};

// glm vectors as arrays of numbers: [x, y], [x, y, z], [x, y, z, w].
template <glm::length_t N>
struct SerialTraits<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static std::string TypeName() { return "vec" + std::to_string(N); }
    static Json Write(const V& v, WriteContext&) {
        Json out = Json::array();
        for (glm::length_t i = 0; i < N; ++i) {
            out.push_back(v[i]);
        }
        return out;
    }
    static void Read(const Json& j, V& out, ReadContext&) {
        std::string what = "an array of " + std::to_string(N) + " numbers";
        if (!j.is_array() || j.size() != static_cast<size_t>(N)) {
            serial_detail::Expected(what, j);
        }
        V v;
        for (glm::length_t i = 0; i < N; ++i) {
            v[i] = serial_detail::Floating(j[static_cast<size_t>(i)], what.c_str());
        }
        out = v;
    }
};

// A colour held in a glm::vec4 (r, g, b, a from 0 to 1). Reads "#rrggbbaa", "#rrggbb" (opaque)
// or [r, g, b, a]; writes the hex form when it is exact, otherwise the array, so nothing is
// rounded away. Declare such a field with ClassBuilder::Color; a colour type of your own can
// forward its SerialTraits to Parse and Format.
struct ColorTraits {
    static std::string TypeName() { return "colour"; }
    static glm::vec4 Parse(const Json& j);
    static Json Format(glm::vec4 c);
    static Json Write(const glm::vec4& v, WriteContext&) { return Format(v); }
    static void Read(const Json& j, glm::vec4& out, ReadContext&) { out = Parse(j); }
};

// Lists of anything that has a converter; ListTraits<ColorTraits> for a list of colours.
template <class ElementTraits, class E>
struct ListTraits {
    static std::string TypeName() { return "list of " + std::string(ElementTraits::TypeName()); }
    static Json Write(const std::vector<E>& list, WriteContext& w) {
        Json out = Json::array();
        for (const E& e : list) {
            out.push_back(ElementTraits::Write(e, w));
        }
        return out;
    }
    static void Read(const Json& j, std::vector<E>& out, ReadContext& r) {
        if (!j.is_array()) {
            serial_detail::Expected("a list", j);
        }
        std::vector<E> list(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                ElementTraits::Read(j[i], list[i], r);
            } catch (const SerialError& e) {
                throw SerialError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
        out = std::move(list);
    }
};

template <Serializable E>
struct SerialTraits<std::vector<E>> : ListTraits<SerialTraits<E>, E> {};

// A reference to an object: a path inside the prefab or scene, or null.
template <>
struct SerialTraits<Ref<GameObject>> {
    static std::string TypeName() { return "object reference"; }
    static Json Write(const Ref<GameObject>& v, WriteContext& w) {
        GameObject* target = v.Get();
        return target == nullptr ? Json() : w.WriteObject(*target);
    }
    static void Read(const Json& j, Ref<GameObject>& out, ReadContext& r) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        out = r.ResolveObject(j);
    }
};

// A reference to a component: "path:Type", or null.
template <class T>
requires std::is_base_of_v<Component, T>
struct SerialTraits<Ref<T>> {
    static std::string TypeName() { return "reference to " + TypeNames::Of(typeid(T)); }
    static Json Write(const Ref<T>& v, WriteContext& w) {
        T* target = v.Get();
        return target == nullptr ? Json() : w.WriteComponent(*target);
    }
    static void Read(const Json& j, Ref<T>& out, ReadContext& r) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        Component* c = r.ResolveComponent(j, typeid(T));
        if (r.checking()) {
            out = nullptr;
            return;
        }
        T* typed = dynamic_cast<T*>(c);
        if (typed == nullptr) {
            throw SerialError(serial_detail::Describe(j) + " is a " + TypeNames::Of(typeid(*c)) + ", not a " +
                              TypeNames::Of(typeid(T)));
        }
        out = typed;
    }
};

}  // namespace engine
