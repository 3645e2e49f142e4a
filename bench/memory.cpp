// Peak resident memory on the path a player takes: the release game started with a fresh data
// directory, through the loading screen into the menu, Play pressed and 720 frames of the board,
// headless and in a window at two screen sizes; and a minute of autoplay in a window. Each figure
// is the game process's own ru_maxrss (wait4), set against a goal and against the floor: a minimal
// SDL program that decodes and shows a picture the size of the game's largest background.
//
// The window runs get an X server of their own: Xvfb on a free display, started before them and
// stopped after. Without Xvfb they are skipped, saying so.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "support/BenchProcess.h"
#include "support/VirtualDisplay.h"

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
// The automation path: past the loading bar and the menu's first-run hint, Play, then the board.
constexpr const char* kPlayerPath =
    "{\"cmd\":\"wait\",\"seconds\":6}\n"
    "{\"cmd\":\"tap\",\"target\":\"@Next\"}\n"
    "{\"cmd\":\"tap\",\"target\":\"@Next\"}\n"
    "{\"cmd\":\"tap\",\"target\":\"@Play\"}\n"
    "{\"cmd\":\"step\",\"frames\":720}\n"
    "{\"cmd\":\"quit\"}\n";
constexpr int kPlayerPathAnswers = 6;

struct Run {
    bool ok = false;
    std::string error;
    double peakMiB = 0;
};

// Runs a program to its end, `input` written to its standard input, and waits for `answers` lines
// on its standard output before closing that input (none: the input is closed at once). Every
// answer must report success. The peak is the program's own, not its children's.
Run RunMeasured(std::vector<std::string> args, const std::string& input, int answers,
                const std::optional<std::vector<std::string>>& environment = std::nullopt) {
    Run run;
    int toChild[2];
    int fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) {
        run.error = "no pipes";
        return run;
    }
    pid_t pid = bench::Spawn(args, toChild[0], fromChild[1], environment);
    close(toChild[0]);
    close(fromChild[1]);
    if (pid <= 0) {
        close(toChild[1]);
        close(fromChild[0]);
        run.error = "cannot start " + args[0];
        return run;
    }
    bool written =
        input.empty() || write(toChild[1], input.data(), input.size()) == static_cast<ssize_t>(input.size());
    std::string line;
    int seen = 0;
    bool failed = !written;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!failed && seen < answers) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        pollfd fd{fromChild[0], POLLIN, 0};
        char c = 0;
        if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0 ||
            read(fromChild[0], &c, 1) != 1) {
            run.error = "the game stopped answering after " + std::to_string(seen) + " answer(s)";
            failed = true;
        } else if (c == '\n') {
            if (line.find("\"ok\":true") == std::string::npos) {
                run.error = "the game answered " + line;
                failed = true;
            }
            line.clear();
            ++seen;
        } else {
            line += c;
        }
    }
    close(toChild[1]);
    if (failed) {
        kill(pid, SIGTERM);
    }
    // Whatever else it writes is read and dropped, so it never blocks on a full pipe.
    char drain[4096];
    while (read(fromChild[0], drain, sizeof drain) > 0) {
    }
    close(fromChild[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (run.error.empty()) {
            run.error = args[0] + " did not exit cleanly";
        }
        return run;
    }
    run.ok = !failed;
    run.peakMiB = static_cast<double>(usage.ru_maxrss) * 1024.0 / kMiB;
    return run;
}

double FloorMiB() {
    static const double floor = [] {
        Run run =
            RunMeasured({STOCKROOM_SDL_FIRST_FRAME_PATH, STOCKROOM_ASSETS_DIR "/ui/menu_bg.png"}, "", 0);
        return run.ok ? run.peakMiB : 0.0;
    }();
    return floor;
}

void Report(benchmark::State& state, const Run& run, double goalMiB) {
    if (!run.ok) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    char label[160];
    double floor = FloorMiB();
    std::snprintf(label, sizeof label, "peak %.1f MB, goal <= %.0f MB: %s; floor %.1f MB (%.1fx)",
                  run.peakMiB, goalMiB, run.peakMiB <= goalMiB ? "met" : "MISSED", floor,
                  floor > 0 ? run.peakMiB / floor : 0.0);
    state.SetLabel(label);
    state.counters["peak_MB"] = run.peakMiB;
    state.counters["goal_MB"] = goalMiB;
    state.counters["floor_MB"] = floor;
}

struct Setup {
    bool window;
    int width;
    int height;
};

std::vector<std::string> GameArgs(const Setup& setup, const std::filesystem::path& data) {
    std::vector<std::string> args = {STOCKROOM_APP_PATH, "--screen",
                                     std::to_string(setup.width) + "x" + std::to_string(setup.height),
                                     "--data-dir", data.string()};
    if (!setup.window) {
        args.push_back("--headless");
    }
    return args;
}

template <typename F>
void Measure(benchmark::State& state, const Setup& setup, F&& run) {
    // The window runs share one X server, started with the first of them.
    std::optional<std::vector<std::string>> environment;
    if (setup.window) {
        const bench::VirtualDisplay& display = bench::VirtualDisplay::Get();
        if (display.name().empty()) {
            state.SkipWithError(display.error().c_str());
            return;
        }
        environment = display.Environment();
    }
    for (auto _ : state) {
        std::filesystem::path data = bench::FreshDirectory("stockroom-memory");
        Run result = run(GameArgs(setup, data), environment);
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
        state.PauseTiming();
        Report(state, result, state.range(0));
        state.ResumeTiming();
        if (!result.ok) {
            break;
        }
    }
}

void BM_PeakRssMenuPlay720Frames(benchmark::State& state, Setup setup) {
    Measure(state, setup, [](std::vector<std::string> args, const auto& environment) {
        args.push_back("--automation");
        return RunMeasured(std::move(args), kPlayerPath, kPlayerPathAnswers, environment);
    });
}

void BM_PeakRssAutoplay60Seconds(benchmark::State& state, Setup setup) {
    Measure(state, setup, [](std::vector<std::string> args, const auto& environment) {
        args.insert(args.end(), {"--autoplay", "--seconds", "60"});
        return RunMeasured(std::move(args), "", 0, environment);
    });
}

void BM_PeakRssMinimalSdlPicture(benchmark::State& state) {
    for (auto _ : state) {
        Run run =
            RunMeasured({STOCKROOM_SDL_FIRST_FRAME_PATH, STOCKROOM_ASSETS_DIR "/ui/menu_bg.png"}, "", 0);
        if (!run.ok) {
            state.SkipWithError(run.error.c_str());
            break;
        }
        state.counters["peak_MB"] = run.peakMiB;
    }
}
BENCHMARK(BM_PeakRssMinimalSdlPicture)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

const bool kRegistered = [] {
    const Setup setups[] = {{false, 540, 960}, {false, 1080, 1920}, {true, 540, 960}, {true, 1080, 1920}};
    for (const Setup& setup : setups) {
        std::string name = std::string("BM_PeakRssMenuPlay720Frames_") +
                           (setup.window ? "Window_" : "Headless_") + std::to_string(setup.width) + "x" +
                           std::to_string(setup.height);
        benchmark::RegisterBenchmark(name.c_str(), BM_PeakRssMenuPlay720Frames, setup)
            ->Arg(60)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("BM_PeakRssAutoplay60Seconds_Window_1080x1920", BM_PeakRssAutoplay60Seconds,
                                 Setup{true, 1080, 1920})
        ->Arg(80)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
    return true;
}();

}  // namespace
