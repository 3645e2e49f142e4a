// A board opening as a player meets it: the release game started headless at 1080 x 1920 with a
// fresh data directory, through the first-run menu to Play, then stepped one frame at a time
// until the board and its guide have settled. Each frame is timed from the step command to its
// answer; the time is the mean of the frames that fade the board in and deal it, the counters the
// slowest frame of the opening and how many frames of one opening take longer than 16.7 ms (a
// missed 60 Hz frame) and 8 ms. The floor
// is the least a frame changing the whole screen must do: one plain blend of every pixel of it.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "support/BenchProcess.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
// From the tap on Play until the deal, the guide's dim and its hand have settled; the first of
// them fade the board in and deal it.
constexpr int kOpeningFrames = 150;
constexpr size_t kAnimatedFrames = 24;
// The menu's first second, and how long start-up may take to show it.
constexpr int kMenuFrames = 60;
constexpr int kMenuLatestFrame = 1200;

// One headless game under automation: a command line in, its JSON answer out.
class Game {
public:
    explicit Game(const std::filesystem::path& dataDir) {
        int input[2];
        int output[2];
        if (pipe(input) != 0 || pipe(output) != 0) {
            throw std::runtime_error("cannot make pipes");
        }
        std::vector<std::string> args = {STOCKROOM_APP_PATH, "--headless", "--automation",
                                         "--seed",           "1",          "--screen",
                                         "1080x1920",        "--data-dir", dataDir.string()};
        pid_ = bench::Spawn(args, input[0], output[1]);
        close(input[0]);
        close(output[1]);
        in_ = input[1];
        out_ = output[0];
        if (pid_ <= 0) {
            pid_ = 0;
            throw std::runtime_error("cannot start the game");
        }
    }
    ~Game() {
        if (pid_ > 0) {
            Send(R"({"cmd":"quit"})");
        }
        close(in_);
        close(out_);
        int status = 0;
        if (pid_ > 0) {
            waitpid(pid_, &status, 0);
        }
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The answer, or nothing when the game refused the command or ended.
    std::optional<nlohmann::json> Send(const std::string& line) {
        std::string all = line + "\n";
        if (write(in_, all.data(), all.size()) != static_cast<ssize_t>(all.size())) {
            return std::nullopt;
        }
        std::string answer;
        char c = 0;
        while (read(out_, &c, 1) == 1 && c != '\n') {
            answer += c;
        }
        auto reply = nlohmann::json::parse(answer, nullptr, false);
        if (reply.is_discarded() || !reply.value("ok", false)) {
            return std::nullopt;
        }
        return reply;
    }

    // Steps `count` frames one at a time, timing each from the command to its answer; false when
    // the game stopped answering.
    bool TimeSteps(int count, std::vector<double>& seconds) {
        for (int f = 0; f < count; ++f) {
            auto start = std::chrono::steady_clock::now();
            bool stepped = Send(R"({"cmd":"step","frames":1})").has_value();
            seconds.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            if (!stepped) {
                return false;
            }
        }
        return true;
    }

    bool Active(const std::string& target) {
        auto reply = Send(nlohmann::json{{"cmd", "find"}, {"target", target}}.dump());
        if (!reply) {
            return false;
        }
        const auto& objects = (*reply)["objects"];
        return std::any_of(objects.begin(), objects.end(),
                           [](const nlohmann::json& o) { return o.value("activeInHierarchy", false); });
    }

private:
    pid_t pid_ = 0;
    int in_ = -1;
    int out_ = -1;
};

// The first-run menu with its hint read, then Play; false when the game did not get there.
bool OpenBoard(Game& game) {
    if (!game.Send(R"({"cmd":"wait","seconds":10.5})")) {
        return false;
    }
    for (int i = 0; i < 4 && game.Active("TxHint"); ++i) {
        if (!game.Send(R"({"cmd":"tap","target":"@Next"})") ||
            !game.Send(R"({"cmd":"wait","seconds":1.5})")) {
            return false;
        }
    }
    return game.Send(R"({"cmd":"wait","seconds":1})") && game.Send(R"({"cmd":"tap","target":"@Play"})");
}

void BM_BoardOpeningFrame(benchmark::State& state) {
    double slowest = 0;
    int over = 0;
    int overBudget = 0;
    for (auto _ : state) {
        std::filesystem::path data = bench::FreshDirectory("stockroom-bench");
        std::vector<double> frames;
        bool opened = false;
        {
            Game game(data);
            opened = OpenBoard(game) && game.TimeSteps(kOpeningFrames, frames);
        }
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
        if (!opened) {
            state.SkipWithError("the game did not open its first board");
            return;
        }
        double animated = 0;
        for (size_t f = 0; f < frames.size(); ++f) {
            animated += f < kAnimatedFrames ? frames[f] : 0;
            slowest = std::max(slowest, frames[f]);
            over += frames[f] > 1.0 / 60 ? 1 : 0;
            overBudget += frames[f] > 0.008 ? 1 : 0;
        }
        state.SetIterationTime(animated / kAnimatedFrames);
    }
    auto perOpening = [&](int n) { return static_cast<double>(n) / static_cast<double>(state.iterations()); };
    state.counters["slowest ms"] = slowest * 1e3;
    state.counters["frames > 16.7 ms"] = perOpening(over);
    state.counters["frames > 8 ms"] = perOpening(overBudget);
    state.SetLabel("vs BM_PlainBlendWholeScreen");
}
BENCHMARK(BM_BoardOpeningFrame)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// The menu's first second as a player meets it: stepped one frame at a time from the first frame
// the menu is there, so that what the menu starts in the background for Play shows up here if it
// slows the menu. The time is the mean frame; the counters as for the board.
void BM_MenuOpeningFrame(benchmark::State& state) {
    double slowest = 0;
    int over = 0;
    for (auto _ : state) {
        std::filesystem::path data = bench::FreshDirectory("stockroom-bench");
        std::vector<double> frames;
        bool opened = false;
        {
            Game game(data);
            for (int f = 0; f < kMenuLatestFrame && !opened; ++f) {
                opened = game.Active("Zhu");
                if (!opened && !game.Send(R"({"cmd":"step","frames":1})")) {
                    break;
                }
            }
            opened = opened && game.TimeSteps(kMenuFrames, frames);
        }
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
        if (!opened) {
            state.SkipWithError("the game did not open its menu");
            return;
        }
        double total = 0;
        for (double frame : frames) {
            total += frame;
            slowest = std::max(slowest, frame);
            over += frame > 1.0 / 60 ? 1 : 0;
        }
        state.SetIterationTime(total / static_cast<double>(frames.size()));
    }
    state.counters["slowest ms"] = slowest * 1e3;
    state.counters["frames > 16.7 ms"] = static_cast<double>(over) / static_cast<double>(state.iterations());
    state.SetLabel("vs BM_PlainBlendWholeScreen");
}
BENCHMARK(BM_MenuOpeningFrame)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// One layer of picture blended over the whole screen in plain C++, as a fade of everything must
// at least do every frame.
void BM_PlainBlendWholeScreen(benchmark::State& state) {
    std::vector<uint32_t> layer(static_cast<size_t>(kWidth) * kHeight);
    std::vector<uint32_t> screen(layer.size(), 0xFF203040u);
    uint32_t seed = 1;
    for (uint32_t& p : layer) {
        seed = seed * 1664525u + 1013904223u;
        p = seed | 0x10000000u;
    }
    for (auto _ : state) {
        for (size_t i = 0; i < layer.size(); ++i) {
            uint32_t s = layer[i];
            uint32_t d = screen[i];
            uint32_t a = s >> 24;
            uint32_t rb = ((s & 0xFF00FFu) * a + (d & 0xFF00FFu) * (255 - a)) >> 8;
            uint32_t g = ((s & 0xFF00u) * a + (d & 0xFF00u) * (255 - a)) >> 8;
            screen[i] = 0xFF000000u | (rb & 0xFF00FFu) | (g & 0xFF00u);
        }
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainBlendWholeScreen)->Unit(benchmark::kMillisecond);

}  // namespace
