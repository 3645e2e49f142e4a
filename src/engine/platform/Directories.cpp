/*
 * Resolves the three directories the game works with. A path set for the run is held in the
 * EngineContext's State under its mutex, and an empty one means that the default is worked out at
 * the time of the call. On the desktop the defaults come from the executable's place for assets
 * and from the environment or the home directory for cache and data; the browser build uses fixed
 * paths. Because defaults are not stored, a changed environment variable shows in the next call.
 */
#include "engine/platform/Directories.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "engine/util/EngineContext.h"

namespace engine {
namespace {

constexpr const char* kAppDir = "stockroom";

Directories::State& TheState() {
    return EngineContext::Current().Slot<Directories::State>();
}

// HOME counts only when absolute; otherwise the user database is asked, and its answer must be
// absolute too.
std::filesystem::path Home() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return home;
    }
    // sysconf gives -1 when the system sets no limit, and 16384 bytes are used then.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        // pw_dir points into the local buffer, so the path returned must be its own copy, made
        // before the buffer goes.
        return found->pw_dir;
    }
    throw std::runtime_error("cannot find the home directory: HOME is not set and the user has none");
}

// The XDG base directory rules ignore relative values, so a stray setting cannot scatter files
// relative to wherever the game was started.
[[maybe_unused]] std::filesystem::path XdgBase(const char* variable, const char* fallbackUnderHome) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') {
        return value;
    }
    return Home() / fallbackUnderHome;
}

// Empty has to stay empty, since the getters read it as "use the default". Otherwise, with
// /home/a/b as current directory, "../x" becomes /home/a/x.
std::filesystem::path Set(const std::filesystem::path& dir) {
    return dir.empty() ? dir : std::filesystem::absolute(dir).lexically_normal();
}

}  // namespace

std::filesystem::path Directories::ExecutableDir() {
    std::error_code error;
    // On Linux this link names the running program's file, whatever the current directory or the
    // command used to start it.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        throw std::runtime_error("cannot find the running executable: " + error.message());
    }
    return exe.parent_path();
}

// For /usr/bin the installed candidate is /usr/share/stockroom/assets; the ".." is removed as
// text, without asking the file system. It is chosen only when it exists and nothing lies beside
// the executable.
std::filesystem::path Directories::AssetsFor(const std::filesystem::path& executableDir) {
    const std::filesystem::path beside = executableDir / "assets";
    const std::filesystem::path installed =
        (executableDir / ".." / "share" / kAppDir / "assets").lexically_normal();
    std::error_code error;
    if (!std::filesystem::is_directory(beside, error) && std::filesystem::is_directory(installed, error)) {
        return installed;
    }
    return beside;
}

#ifdef __EMSCRIPTEN__
// The browser's file system is the page's own: the packaged assets are preloaded under /assets, the
// player's data is a folder kept in IndexedDB, the cache one that lives as long as the page.
std::filesystem::path Directories::DefaultAssets() {
    return "/assets";
}
std::filesystem::path Directories::DefaultCache() {
    return "/cache";
}
std::filesystem::path Directories::DefaultData() {
    return "/data";
}
#else
std::filesystem::path Directories::DefaultAssets() {
    return AssetsFor(ExecutableDir());
}
std::filesystem::path Directories::DefaultCache() {
    return XdgBase("XDG_CACHE_HOME", ".cache") / kAppDir;
}
std::filesystem::path Directories::DefaultData() {
    return XdgBase("XDG_DATA_HOME", ".local/share") / kAppDir;
}
#endif

// The set path is copied out while the lock is held, so a setter on another thread cannot change
// it halfway. The lock is released before the default is worked out, as that may read the file
// system or throw and needs nothing from the State. Cache and Data follow the same pattern.
std::filesystem::path Directories::Assets() {
    std::unique_lock lock(TheState().mutex);
    if (!TheState().assets.empty()) {
        return TheState().assets;
    }
    lock.unlock();
    return DefaultAssets();
}

std::filesystem::path Directories::Cache() {
    std::unique_lock lock(TheState().mutex);
    if (!TheState().cache.empty()) {
        return TheState().cache;
    }
    lock.unlock();
    return DefaultCache();
}

std::filesystem::path Directories::Data() {
    std::unique_lock lock(TheState().mutex);
    if (!TheState().data.empty()) {
        return TheState().data;
    }
    lock.unlock();
    return DefaultData();
}

void Directories::SetAssets(const std::filesystem::path& dir) {
    // Made absolute before locking, so the file system query happens outside the mutex and a
    // failure leaves the old setting in place.
    auto path = Set(dir);
    std::lock_guard lock(TheState().mutex);
    TheState().assets = std::move(path);
}

void Directories::SetCache(const std::filesystem::path& dir) {
    auto path = Set(dir);
    std::lock_guard lock(TheState().mutex);
    TheState().cache = std::move(path);
}

void Directories::SetData(const std::filesystem::path& dir) {
    auto path = Set(dir);
    std::lock_guard lock(TheState().mutex);
    TheState().data = std::move(path);
}

// One lock covers all three, so no getter runs while only some are cleared.
void Directories::ResetToDefaults() {
    std::lock_guard lock(TheState().mutex);
    TheState().assets.clear();
    TheState().cache.clear();
    TheState().data.clear();
}

}  // namespace engine
