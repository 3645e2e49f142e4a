#pragma once

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "engine/assets/AssetCatalogue.h"
#include "engine/serial/SerialTraits.h"
#include "engine/util/Log.h"

namespace engine {

// A field that refers to an asset: its address and the loaded, shared asset. Prefabs and scenes
// store the address; reading one loads the asset at once from the reading context's catalogue,
// except an asset still decoding in the background (AssetCatalogue::Prefetch): that one arrives
// later, and its holder takes it with Arrive once it is there.
template <class T>
struct AssetRef {
    std::string address;
    std::shared_ptr<T> asset;
    // The catalogue the asset is still decoding in; null once it has arrived, or when it was
    // never on its way.
    AssetCatalogue* arriving = nullptr;

    AssetRef() = default;
    AssetRef(std::string address, std::shared_ptr<T> asset)
        : address(std::move(address)), asset(std::move(asset)) {}

    // Takes the asset once it has decoded. False while it is still on its way, and for good when
    // it failed to decode: that is logged, naming the address, and the holder goes without.
    bool Arrive() {
        if (arriving != nullptr && !arriving->Arriving<T>(address)) {
            AssetCatalogue* from = std::exchange(arriving, nullptr);
            try {
                asset = from->LoadNow<T>(address);
            } catch (const std::exception& e) {
                Log::Error(e.what());
            }
        }
        return asset != nullptr;
    }

    T* get() const { return asset.get(); }
    T* operator->() const { return asset.get(); }
    T& operator*() const { return *asset; }
    explicit operator bool() const { return asset != nullptr; }
    bool operator==(const AssetRef& other) const {
        return address == other.address && asset == other.asset && arriving == other.arriving;
    }
};

template <class T>
inline constexpr bool kIsReference<AssetRef<T>> = true;

template <AssetType T>
struct SerialTraits<AssetRef<T>> {
    static std::string TypeName() { return std::string(T::kAssetTypeName) + " address"; }
    static Json Write(const AssetRef<T>& v, WriteContext& context) {
        return context.WriteAsset(v.address, std::static_pointer_cast<void>(v.asset));
    }
    static void Read(const Json& j, AssetRef<T>& out, ReadContext& context) {
        if (j.is_null()) {
            out = AssetRef<T>();
            return;
        }
        if (j.is_object()) {
            // Kept by a run-time copy of the same field, so of the same type.
            auto address = j.value("address", std::string());
            out = AssetRef<T>(std::move(address), std::static_pointer_cast<T>(context.KeptAsset(j)));
            return;
        }
        if (!j.is_string()) {
            serial_detail::Expected("an asset address", j);
        }
        std::string address = j.get<std::string>();
        AssetCatalogue& catalogue = context.catalogue();
        if (catalogue.Arriving<T>(address)) {
            out = AssetRef<T>(std::move(address), nullptr);
            out.arriving = &catalogue;
            return;
        }
        try {
            out = AssetRef<T>(address, catalogue.template LoadNow<T>(address));
        } catch (const AssetError& e) {
            throw SerialError(e.what());
        }
    }
};

}  // namespace engine
