#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>
#include <type_traits>

namespace engine {

// The names an enum's values have in prefab and scene files. Specialise it in namespace engine,
// next to the enum, for an enum whose values run 0, 1, 2, ... (kNames[i] names the value i):
//   template <>
//   struct EnumNames<Image::Type> {
//       static constexpr std::string_view kNames[] = {"Simple", "Sliced", "Filled"};
//   };
// A field of such an enum is written by name and read by name or by number; other enums are
// numbers only.
template <class T>
struct EnumNames;

template <class T>
concept NamedEnum = std::is_enum_v<T> && requires {
    { std::size(EnumNames<T>::kNames) } -> std::convertible_to<std::size_t>;
};

}  // namespace engine
