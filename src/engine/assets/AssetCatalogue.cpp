/*
 * Turns asset addresses into files under one root, reads their bytes for the decoders, and manages
 * the decodes running in the background. LoadNow and Prefetch both go through ReadFor, which
 * depends on PathOf to refuse bad addresses before the disk is read. The cache, the pending
 * prefetches and the set of addresses being loaded are shared by these calls without a lock, so
 * they belong to one thread; workers get only their own bytes, address and cancel token.
 */
#include "engine/assets/AssetCatalogue.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

#include "engine/platform/Directories.h"
#include "engine/util/EngineContext.h"

namespace engine {
namespace {

std::string Quoted(std::string_view address) {
    std::string quoted;
    quoted.reserve(address.size() + 2);
    quoted.push_back('\'');
    quoted.append(address);
    quoted.push_back('\'');
    return quoted;
}

std::string LowerExtension(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    // Taking each character as unsigned char matters: std::tolower is undefined for negative
    // values, which a plain char can hold for non-ASCII bytes.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// Compares whole path steps, not characters: /a/assets2/x is not under /a/assets, because the
// steps assets2 and assets differ. Both paths must already be canonical, or links would go
// unnoticed.
bool IsUnder(const std::filesystem::path& path, const std::filesystem::path& root) {
    auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return r == root.end();
}

}  // namespace

AssetCatalogue::AssetCatalogue() : AssetCatalogue(DefaultRoot()) {}

AssetCatalogue::AssetCatalogue(std::filesystem::path root) : root_(std::move(root)) {}

AssetCatalogue::~AssetCatalogue() {
    CancelPrefetches();
}

namespace {

// Being local to this file, this type makes Of the one way to the context's catalogue.
struct MainCatalogue {
    static constexpr ContextRank kContextRank = ContextRank::Catalogue;
    AssetCatalogue catalogue;
};

}  // namespace

AssetCatalogue& AssetCatalogue::Main() {
    return Of(EngineContext::Current());
}

AssetCatalogue& AssetCatalogue::Of(EngineContext& context) {
    return context.Slot<MainCatalogue>().catalogue;
}

std::filesystem::path AssetCatalogue::DefaultRoot() {
    return Directories::DefaultAssets();
}

void AssetCatalogue::SetRoot(std::filesystem::path root) {
    root_ = std::move(root);
    cache_.clear();
    // A decode left pending would hold bytes from the old root, and LoadNow would take it for the
    // same address under the new one.
    CancelPrefetches();
}

void AssetCatalogue::SettleArrivals() {
    for (auto& [key, prefetched] : prefetched_) {
        // From here Arriving returns false for the entry, so the next Arrive or read calls
        // LoadNow, which blocks on the decode if it is unfinished.
        prefetched.fresh = false;
    }
}

void AssetCatalogue::CancelPrefetches() {
    if (prefetched_.empty()) {
        return;
    }
    // Cancelling comes before waiting, so that the waits below are cut short. wait, unlike get,
    // leaves a decode's exception in its future, so nothing is thrown here.
    prefetchCancel_.Cancel();
    for (auto& [key, prefetched] : prefetched_) {
        prefetched.decode.wait();
    }
    prefetched_.clear();
    // A cancelled source stays cancelled, so later prefetches need tokens from a new one.
    prefetchCancel_ = CancellationTokenSource();
}

std::filesystem::path AssetCatalogue::PathOf(std::string_view address) const {
    auto refuse = [&](const char* why) -> AssetError {
        return AssetError("asset address " + Quoted(address) + " is refused: " + why);
    };
    if (address.empty()) {
        throw refuse("it is empty");
    }
    if (address.front() == '/' || address.find('\\') != std::string_view::npos ||
        address.find('\0') != std::string_view::npos) {
        throw refuse("it must be a relative path with '/' between its steps");
    }
    size_t start = 0;
    // The bound includes the end so that a trailing slash is caught: for "a/" the second pass
    // starts at 2, the size, and finds an empty step.
    while (start <= address.size()) {
        size_t slash = address.find('/', start);
        std::string_view step =
            address.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (step.empty() || step == "." || step == "..") {
            throw refuse("it may not have empty, '.' or '..' steps");
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    std::filesystem::path path = root_ / std::filesystem::path(std::string(address));
    // A link inside the packaged assets must not lead outside them either.
    std::error_code error;
    std::filesystem::path realRoot = std::filesystem::weakly_canonical(root_, error);
    std::filesystem::path realPath = error ? path : std::filesystem::weakly_canonical(path, error);
    if (!error && !IsUnder(realPath, realRoot)) {
        throw refuse("it leads outside the assets");
    }
    return path;
}

bool AssetCatalogue::Contains(std::string_view address) const {
    std::error_code error;
    // A missing file or a directory gives false, but a refused address still throws from PathOf.
    return std::filesystem::is_regular_file(PathOf(address), error);
}

std::vector<std::byte> AssetCatalogue::ReadFor(const std::string& address, std::string_view typeName,
                                               bool (*accepts)(std::string_view)) const {
    std::filesystem::path path = PathOf(address);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        throw AssetError("asset " + Quoted(address) + " not found");
    }
    std::string ext = LowerExtension(path);
    if (!accepts(ext)) {
        throw AssetError("asset " + Quoted(address) + " is not a " + std::string(typeName) + " (" +
                         (ext.empty() ? std::string("no extension") : ext) + ")");
    }
    // One read of the whole file, straight into the bytes handed on.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // The stream opens at its end, so the position is the file's size; -1 marks a failed open. An
    // empty file gives 0 and passes through as no bytes, for the decoder to judge.
    std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size < 0 || !in.seekg(0)) {
        throw AssetError("asset " + Quoted(address) + " could not be read");
    }
    std::vector<std::byte> bytes(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        throw AssetError("asset " + Quoted(address) + " could not be read");
    }
    return bytes;
}

std::string AssetCatalogue::Damaged(const std::string& address, std::string_view why) {
    std::string prefix = address + ": ";
    // Decoders may already begin their message with the address: for a.png, "a.png: bad header"
    // becomes "asset 'a.png' is damaged: bad header".
    if (why.substr(0, prefix.size()) == prefix) {
        why.remove_prefix(prefix.size());
    }
    return "asset " + Quoted(address) + " is damaged: " + std::string(why);
}

AssetCatalogue::LoadGuard::LoadGuard(AssetCatalogue& catalogue, const std::string& address)
    : catalogue_(catalogue), address_(address) {
    // When the insert fails the constructor throws, so this guard's destructor never runs and the
    // outer load's entry stays in place. Only the address is compared, whatever the asset type.
    if (!catalogue_.loading_.insert(address_).second) {
        throw AssetError("asset " + Quoted(address_) + " refers back to itself while it loads");
    }
}

AssetCatalogue::LoadGuard::~LoadGuard() {
    catalogue_.loading_.erase(address_);
}

}  // namespace engine
