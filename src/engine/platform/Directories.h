#pragma once

#include <filesystem>
#include <mutex>

#include "engine/util/ContextRank.h"

namespace engine {

// Where the game finds its packaged resources and keeps its cache and the player's data. Each has
// a default from the environment and can be set by the app's command line or by a test.
class Directories {
public:
    // Packaged, read-only resources, found from the executable's place unless set (AssetsFor).
    static std::filesystem::path Assets();
    // Writable and disposable: $XDG_CACHE_HOME/stockroom (default ~/.cache/stockroom) unless set.
    static std::filesystem::path Cache();
    // The player's data: $XDG_DATA_HOME/stockroom (default ~/.local/share/stockroom) unless set.
    static std::filesystem::path Data();

    // A relative path is made absolute against the current directory now, so that it keeps meaning
    // the same place. An empty path returns to the default.
    static void SetAssets(const std::filesystem::path& dir);
    static void SetCache(const std::filesystem::path& dir);
    static void SetData(const std::filesystem::path& dir);
    static void ResetToDefaults();

    static std::filesystem::path DefaultAssets();
    static std::filesystem::path DefaultCache();
    static std::filesystem::path DefaultData();
    // The directory holding the running executable.
    static std::filesystem::path ExecutableDir();
    // The assets of a game whose executable lies in `executableDir`: "assets" beside it, as in a
    // build tree, else the installed "../share/stockroom/assets" of <prefix>/bin, else the first
    // (so that an error names the place a build tree would have).
    static std::filesystem::path AssetsFor(const std::filesystem::path& executableDir);

    // One run's settings, kept by its EngineContext; an empty path is the default.
    struct State {
        static constexpr ContextRank kContextRank = ContextRank::Directories;
        std::mutex mutex;
        std::filesystem::path assets;
        std::filesystem::path cache;
        std::filesystem::path data;
    };
};

}  // namespace engine
