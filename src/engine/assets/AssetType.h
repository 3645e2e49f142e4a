#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// What the asset catalogue needs of a loadable asset type:
//   static constexpr std::string_view kAssetTypeName   "sprite", "audio clip", "prefab", ...
//   static bool AcceptsExtension(std::string_view ext)  ext lower-case with the dot: ".png"
//   static std::shared_ptr<T> Decode(std::span<const std::byte> bytes, const std::string& address)
//       builds the asset from the file's bytes; throws std::runtime_error on a damaged file.
// Optionally, a decode that stops early, for decoding in the background (AssetCatalogue::Prefetch):
//   static std::shared_ptr<T> Decode(bytes, address, const CancellationToken& cancel)
//       throws OperationCanceledError once `cancel` is cancelled
// and a member the catalogue calls once after Decode, before anyone gets the asset:
//   void Resolve(AssetCatalogue& catalogue)   loads the assets it refers to (LoadNow); throws to
//                                             fail the load
// Loaded assets are shared and never released, so the same address yields the same object.
template <class T>
concept AssetType = requires(std::string_view ext, std::span<const std::byte> bytes,
                             const std::string& address) {
    { T::kAssetTypeName } -> std::convertible_to<std::string_view>;
    { T::AcceptsExtension(ext) } -> std::same_as<bool>;
    { T::Decode(bytes, address) } -> std::same_as<std::shared_ptr<T>>;
};

}  // namespace engine
