#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/assets/AssetError.h"
#include "engine/assets/AssetType.h"
#include "engine/async/CancellationTokenSource.h"
#include "engine/async/Task.h"
#include "engine/core/TaskScheduler.h"

namespace engine {

class EngineContext;

// The packaged assets, found by address: a relative path under the catalogue's root
// ("UIPrefabs/Zhu.prefab", "Games101/tb_19.png"). A load reads the file and hands its bytes to
// the type's Decode; the asset is kept for the life of the catalogue, so the same address (and
// type) always gives the same shared object. Main thread only.
class AssetCatalogue {
public:
    // Rooted at DefaultRoot().
    AssetCatalogue();
    explicit AssetCatalogue(std::filesystem::path root);
    // Decodes still in the background are cancelled, not waited for (CancelPrefetches).
    ~AssetCatalogue();
    AssetCatalogue(const AssetCatalogue&) = delete;
    AssetCatalogue& operator=(const AssetCatalogue&) = delete;

    // The game's catalogue.
    static AssetCatalogue& Main();
    // The main catalogue of a given run.
    static AssetCatalogue& Of(EngineContext& context);
    // The game's default assets directory (Directories::DefaultAssets).
    static std::filesystem::path DefaultRoot();

    const std::filesystem::path& root() const { return root_; }
    // A different root names different files, so what was loaded from the old one is forgotten
    // by the catalogue (holders keep their objects), and its background decodes are cancelled.
    void SetRoot(std::filesystem::path root);

    // The file an address names. Throws AssetError for an empty address, an absolute one, one with
    // an empty, "." or ".." step or a backslash, and one that leads out of the root through a link.
    std::filesystem::path PathOf(std::string_view address) const;
    bool Contains(std::string_view address) const;

    // Loads at once. Throws AssetError naming the address when it is refused or missing, when the
    // type does not take the file's extension, or when the file is damaged.
    template <AssetType T>
    std::shared_ptr<T> LoadNow(const std::string& address) {
        auto key = std::make_pair(address, std::type_index(typeid(T)));
        if (auto it = cache_.find(key); it != cache_.end()) {
            return std::static_pointer_cast<T>(it->second);
        }
        LoadGuard guard(*this, address);
        auto early = prefetched_.extract(key);
        std::vector<std::byte> bytes;
        if (!early) {
            bytes = ReadFor(address, T::kAssetTypeName, &T::AcceptsExtension);
        }
        std::shared_ptr<T> asset;
        try {
            asset = early ? std::static_pointer_cast<T>(early.mapped().decode.get())
                          : T::Decode(std::span<const std::byte>(bytes), address);
            if (asset == nullptr) {
                throw AssetError("decoding gave nothing");
            }
            // Types that refer to other assets resolve them now, so a prefab with a missing
            // sprite fails its own load rather than a later instantiate.
            if constexpr (requires(T & t, AssetCatalogue & c) { t.Resolve(c); }) {
                asset->Resolve(*this);
            }
        } catch (const std::exception& e) {
            throw AssetError(Damaged(address, e.what()));
        }
        cache_.emplace(std::move(key), asset);
        return asset;
    }

    // Starts decoding an asset on a worker thread, so that a LoadNow of it to come waits only for
    // what is left (a large picture decodes while the game sets itself up). Only for types whose
    // Decode touches nothing shared, such as pictures. An address that cannot be read is left
    // for LoadNow to report; a decode that fails fails that LoadNow as it would have. A reference
    // to it read from a scene or prefab while it decodes does not wait: it arrives later
    // (AssetRef::Arrive), so only types whose holders take them so are prefetched (pictures,
    // which images draw once they are there). A type with a Decode that takes a
    // CancellationToken as well is given one that CancelPrefetches cancels.
#ifdef __EMSCRIPTEN__
    // The browser build has no threads: a prefetch decodes on the main thread when its frame
    // settles (SettleArrivals), so its pictures still arrive on the frame after their scene loads.
    static constexpr std::launch kPrefetchLaunch = std::launch::deferred;
#else
    static constexpr std::launch kPrefetchLaunch = std::launch::async;
#endif

    // When a prefetched asset reaches the references read while it decodes.
    enum class Arrival {
        // On the frame after the prefetch at the earliest (see Arriving): for a prefetch made as
        // its scene loads, so the load does not wait for it.
        Late,
        // At once: a reference read waits for what is left of the decode, as a load does, so what
        // the reference's frame shows never depends on when the prefetch was made. For a prefetch
        // made ahead of a load still to come (the board's pictures while the menu shows).
        OnRead,
    };

    template <AssetType T>
    void Prefetch(const std::string& address, Arrival arrival = Arrival::Late) {
        auto key = std::make_pair(address, std::type_index(typeid(T)));
        if (cache_.contains(key) || prefetched_.contains(key)) {
            return;
        }
        std::vector<std::byte> bytes;
        try {
            bytes = ReadFor(address, T::kAssetTypeName, &T::AcceptsExtension);
        } catch (const AssetError&) {
            return;
        }
        prefetched_.emplace(
            std::move(key),
            Prefetched{std::async(kPrefetchLaunch,
                                  [bytes = std::move(bytes), address, cancel = prefetchCancel_.Token()] {
                                      std::span<const std::byte> span(bytes);
                                      if constexpr (requires { T::Decode(span, address, cancel); }) {
                                          return std::shared_ptr<void>(T::Decode(span, address, cancel));
                                      } else {
                                          cancel.ThrowIfCancellationRequested();
                                          return std::shared_ptr<void>(T::Decode(span, address));
                                      }
                                  }),
                       arrival == Arrival::Late});
    }

    // Stops the background decodes, for when their pictures are no longer wanted (the game is
    // closing): one not yet begun does not begin, one under way stops at its next check (a PNG's
    // next row). Returns once every worker has stopped, so none outlives the call. What they had
    // decoded is dropped too; a later load of those addresses decodes afresh, so a reference still
    // waiting for one arrives on its next Arrive, decoded then, and a cancelled decode is never
    // reported as a failure.
    void CancelPrefetches();

    // Whether a Late Prefetch of the asset is still on its way: from the Prefetch to the end of the
    // frame it was made in (SettleArrivals), however soon its decode finishes. So a scene's
    // pictures are missing from the frame it loads in and there from the next one on, which waits
    // for a decode not yet done: a run draws, lays out and takes taps the same at any speed.
    template <AssetType T>
    bool Arriving(const std::string& address) const {
        auto it = prefetched_.find(std::make_pair(address, std::type_index(typeid(T))));
        return it != prefetched_.end() && it->second.fresh;
    }

    // Ends the frame's prefetches: from now on their holders take them (Arrive), waiting for the
    // decode where it is not done. Called once each frame is drawn.
    void SettleArrivals();

    // Loads on a later frame of the current world, never within the call, so a caller sees the
    // same order whether or not the asset was loaded before. Failures fail the task with the
    // AssetError LoadNow throws. Several loads, also of one address, may be in flight at once;
    // they all complete with the same object. The catalogue must outlive the task.
    template <AssetType T>
    Task<std::shared_ptr<T>> Load(std::string address) {
        co_await NextFrame();
        co_return LoadNow<T>(address);
    }

private:
    // Refuses an address that is already loading further up the stack: assets that refer to each
    // other in a ring.
    class LoadGuard {
    public:
        LoadGuard(AssetCatalogue& catalogue, const std::string& address);
        ~LoadGuard();
        LoadGuard(const LoadGuard&) = delete;
        LoadGuard& operator=(const LoadGuard&) = delete;

    private:
        AssetCatalogue& catalogue_;
        std::string address_;
    };

    std::vector<std::byte> ReadFor(const std::string& address, std::string_view typeName,
                                   bool (*accepts)(std::string_view)) const;
    static std::string Damaged(const std::string& address, std::string_view why);

    std::filesystem::path root_;
    std::map<std::pair<std::string, std::type_index>, std::shared_ptr<void>> cache_;
    struct Prefetched {
        std::future<std::shared_ptr<void>> decode;
        bool fresh = true;  // made in the frame under way
    };
    std::map<std::pair<std::string, std::type_index>, Prefetched> prefetched_;
    CancellationTokenSource prefetchCancel_;
    std::set<std::string> loading_;
};

}  // namespace engine
