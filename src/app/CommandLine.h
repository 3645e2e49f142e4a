#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/WindowRendererChoice.h"

namespace app {

// Everything the stockroom executable takes on its command line.
struct Options {
    bool headless = false;
    bool automation = false;
    bool autoplay = false;
    // With autoplay: the picks after which the run ends.
    std::optional<int64_t> autoplayPicks;
    // With autoplay: the share of picks made at random, and where to write its JSON-lines report.
    std::optional<double> autoplayMistakes;
    std::string autoplayReport;
    float dt = 1.0f / 60.0f;
    std::optional<int> frames;
    std::optional<float> seconds;
    std::optional<unsigned long long> seed;
    std::string dataDir;
    std::string cacheDir;
    std::string assetsDir;
    std::optional<std::pair<int, int>> screen;
    std::optional<std::vector<float>> safeArea;  // x, y, w, h in pixels
    std::string screenshot;
    std::optional<int> boardPreview;
    std::optional<float> adFill;
    std::optional<float> adLatency;
    std::optional<float> adCountdown;
    std::string browser;
    // How a window draws: chosen by the machine, or forced.
    engine::WindowRenderer renderer = engine::WindowRenderer::Auto;
    // Where to write a record of this run, and a record to play back headless instead.
    std::string record;
    std::string replay;
    // The date the game reads at the start, in milliseconds since the epoch; it then runs with the
    // game's own time, so a run with it stores the same dates whenever it plays.
    std::optional<int64_t> clockMs;
    // The wall time one automation command may take, in seconds.
    double commandTimeout = 60;
    bool help = false;
    bool version = false;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was understood
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string Usage();
// Where a run keeps disposable files (the cash-out page's copy, the browser's profile): --cache-dir,
// else "cache" under --data-dir, so that a run with data of its own shares nothing with the
// player's game; empty for the default.
std::filesystem::path CacheDirOf(const Options& options);

}  // namespace app
