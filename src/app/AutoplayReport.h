#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Autoplayer.h"

namespace engine {
class World;
}  // namespace engine

namespace stockroom {
class CommponentCoinAwardData;
}  // namespace stockroom

namespace app {

// What an autoplay met, for whoever tunes the game: one JSON line per board (its level, how it
// ended, its picks and game time, the windows and ads that came up over it and what it credited),
// one per change of the balances, and one at the end. It only watches the player's counts, the
// store and the windows on screen, so the game plays the same with it or without it.
class AutoplayReport {
public:
    // Opens `path` for writing; throws std::runtime_error naming it when it cannot.
    AutoplayReport(const std::string& path, const Autoplayer& player, const engine::World& world,
                   uint64_t seed, double mistakeRate);

    // Runs after the player's AfterFrame.
    void AfterFrame();
    // The board still in play is written as unfinished, then the end line.
    void Finish();
    // False once a line could not be written.
    bool ok() const { return ok_; }

private:
    struct Board {
        int level = 0;
        double start = 0;
        int64_t picks = 0;
        std::optional<int64_t> picksToFull;
        int64_t wins = 0;
        int64_t losses = 0;
        int64_t revives = 0;
        int64_t undos = 0;
        int64_t shuffles = 0;
        int64_t rewardWindows = 0;
        int64_t rewardedAds = 0;
        int64_t interstitials = 0;
        int64_t coins = 0;
        int64_t cash = 0;
        int64_t cards = 0;
    };
    struct Store {
        int32_t coins = 0;
        int32_t cash = 0;
        int32_t cards = 0;
        int32_t undos = 0;
        int32_t shuffles = 0;
    };

    static Store ReadStore();
    void WatchWindowsAndAds(Board* board);
    void WatchStore(Board* board);
    void CloseBoard(const char* result);
    void Write(const nlohmann::ordered_json& line);
    double Now() const;

    std::ofstream out_;
    std::string path_;
    const Autoplayer& player_;
    const engine::World& world_;
    Autoplayer::Stats seen_;
    std::optional<Board> board_;
    Store store_;
    bool adShowing_ = false;
    // The reward window's record last seen on screen: a new record is a new showing.
    std::weak_ptr<stockroom::CommponentCoinAwardData> award_;
    bool finished_ = false;
    bool ok_ = true;
};

}  // namespace app
