#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"

namespace engine {
class Component;
class InputModule;
class Random;
class World;
}  // namespace engine

namespace stockroom {
class GameControl;
class ItemControl;
class SettlSta;
}  // namespace stockroom

namespace app {

// A player for long seeded runs. It finds what a finger could tap now, goods and buttons alike,
// through the raycast a tap takes, and taps there through the input module, as a person would.
// It plays the whole game: the menu and its windows, the tutorial, levels and endless levels with
// picks chosen greedily and a seeded share of mistakes so that it also loses, the props, revives,
// and rewards with and without ads. After every frame it checks the game's invariants; a fault
// is logged with the seed, the frame and the board, and ends the run. Its own choices come from
// a random stream of their own, so they never shift the game's draws.
class Autoplayer {
public:
    struct Settings {
        uint64_t seed = 0;             // the run seed, named with every fault
        std::optional<int64_t> picks;  // stop after this many picks
        double mistakeRate = 0.1;      // the share of picks made at random
    };
    struct Stats {
        int64_t picks = 0;
        int64_t boards = 0;
        int64_t wins = 0;
        int64_t losses = 0;
        int64_t revives = 0;
        int64_t violations = 0;
    };

    static constexpr const char* kRandomStream = "autoplay";
    // Game seconds without a pick after which the game counts as stuck.
    static constexpr double kStallSeconds = 600;

    Autoplayer(engine::World& world, engine::InputModule& input, Settings settings);

    // Runs after every frame: checks, counts and, when it is time, taps.
    void AfterFrame();
    // The picks are done, or a fault ended the run.
    bool finished() const { return finished_; }
    const Stats& stats() const { return stats_; }
    // "autoplay: seed 7, picks 500, boards 12, wins 4, losses 8, revives 3, violations 0"
    std::string Summary() const;

private:
    struct Target {
        engine::Component* handler = nullptr;
        std::string name;
        std::string path;
        glm::vec2 point{0, 0};
        stockroom::ItemControl* good = nullptr;
    };

    void Observe();
    void ConfirmPicks(stockroom::GameControl* board);
    void Check();
    void Fail(const std::string& fault);
    void Act();
    std::vector<Target> Reachable();
    const Target* ChooseGood(const std::vector<const Target*>& goods, const stockroom::GameControl& board);
    const Target* ChooseButton(const std::vector<const Target*>& buttons);
    void TapAnywhere();
    // `mustPick`: a good tapped so must be picked by the tap.
    void Tap(const Target& target, bool mustPick);
    void Remember(std::string action);
    double MistakeRate() const;

    engine::World& world_;
    engine::InputModule& input_;
    Settings settings_;
    engine::Random& random_;
    Stats stats_;
    bool finished_ = false;
    double nextAction_ = 0;
    double lastProgress_ = 0;

    engine::Ref<stockroom::GameControl> board_;
    int boardSerial_ = 0;
    int64_t picksOnBoard_ = 0;
    int32_t levelsPassed_ = 0;
    bool failShowing_ = false;
    engine::Ref<stockroom::GameControl> failBoard_;
    int failSerial_ = 0;

    // On the way to one of the menu's windows.
    bool errand_ = false;

    struct TappedGood {
        engine::Ref<stockroom::ItemControl> good;
        bool mustPick = false;
    };
    // The goods tapped in the frame `tappedFrame_`, to be found picked in the next.
    std::vector<TappedGood> tappedGoods_;
    int64_t tappedFrame_ = -1;

    // The last actions, told with a fault.
    std::deque<std::string> recent_;
};

}  // namespace app
