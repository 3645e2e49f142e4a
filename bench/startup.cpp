// Cold start: the release game started headless at 1080 x 1920 with a fresh data directory, run
// to its first frame and out again (--frames 0), against a minimal SDL program that reads, decodes
// and shows the loading screen's background (bench/baseline/sdl_first_frame.cpp), from process
// start to exit. Both include loading their shared libraries. The game's first frame is the
// loading screen with its pictures. A second figure stops the clock at that frame itself: the
// answer to an automation command waiting on standard input comes right after it, before anything
// the game does on its way out. The window figures need an X display (DISPLAY) and are skipped
// without one.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "support/BenchProcess.h"

extern char** environ;

namespace {

// Runs a program to its end with its output thrown away; false when it fails.
bool RunQuietly(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs `start` from a fresh data directory each iteration; making and removing the directory,
// and `finish` (waiting for the game to exit), are off the clock.
void TimeColdStarts(benchmark::State& state, const std::function<bool(const std::string& dataDir)>& start,
                    const std::function<bool()>& finish, const char* failure,
                    const std::string& label = "vs BM_MinimalSdlFirstFrame") {
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::path data = bench::FreshDirectory("stockroom-bench");
        state.ResumeTiming();
        bool ok = start(data.string());
        state.PauseTiming();
        ok = finish() && ok;
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError(failure);
            break;
        }
    }
    state.SetLabel(label);
}

void BM_GameColdStartToFirstFrame(benchmark::State& state) {
    TimeColdStarts(
        state,
        [](const std::string& data) {
            return RunQuietly({STOCKROOM_APP_PATH, "--headless", "--screen", "1080x1920", "--frames", "0",
                               "--data-dir", data});
        },
        [] { return true; }, "the game did not start and exit cleanly");
}
BENCHMARK(BM_GameColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// Starts the game with a quit command on its standard input and returns once it has answered,
// that is once its first frame is done; `pid` is left to be waited for. False when it cannot start
// or ends without an answer.
bool StartUntilFirstAnswer(std::vector<std::string> args, pid_t& pid) {
    int input[2];
    int output[2];
    if (pipe(input) != 0) {
        return false;
    }
    if (pipe(output) != 0) {
        close(input[0]);
        close(input[1]);
        return false;
    }
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    bool answered = false;
    if (spawned == 0) {
        const char quit[] = "{\"cmd\":\"quit\"}\n";
        if (write(input[1], quit, sizeof quit - 1) == static_cast<ssize_t>(sizeof quit - 1)) {
            char c = 0;
            while (read(output[0], &c, 1) == 1) {
                if (c == '\n') {
                    answered = true;
                    break;
                }
            }
        }
    }
    close(input[1]);
    close(output[0]);
    return spawned == 0 && answered;
}

// Times the start up to the answer after the first frame; waiting for the exit is off the clock.
void TimeStartsUntilFirstAnswer(benchmark::State& state, const std::vector<std::string>& args,
                                const std::string& label = "vs BM_MinimalSdlFirstFrame") {
    pid_t pid = 0;
    TimeColdStarts(
        state,
        [&](const std::string& data) {
            std::vector<std::string> all = args;
            all.insert(all.end(), {"--data-dir", data});
            return StartUntilFirstAnswer(all, pid);
        },
        [&] {
            int status = 0;
            bool ended =
                pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            pid = 0;
            return ended;
        },
        "the game did not answer after its first frame and exit cleanly", label);
}

void BM_GameColdStartUntilFirstFrameIsDone(benchmark::State& state) {
    TimeStartsUntilFirstAnswer(state,
                               {STOCKROOM_APP_PATH, "--headless", "--automation", "--screen", "1080x1920"});
}
BENCHMARK(BM_GameColdStartUntilFirstFrameIsDone)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime();

// The same in a window (540 x 960) on the X display DISPLAY names, with each way a window draws.
// Under Xvfb, GL is Mesa's llvmpipe, so `auto` takes the surface.
void BM_WindowColdStartUntilFirstFrameIsDone(benchmark::State& state, const char* renderer) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        state.SkipWithError(
            "skipped: no DISPLAY; a window needs an X server (e.g. Xvfb :111 &, DISPLAY=:111)");
        return;
    }
    TimeStartsUntilFirstAnswer(state, {STOCKROOM_APP_PATH, "--automation", "--renderer", renderer},
                               std::string("--renderer ") + renderer);
}

// The one a player gets, then each forced (their names stay apart in scripts/bench's table).
const bool kWindowStartsRegistered = [] {
    for (const char* renderer : {"auto", "gl", "surface"}) {
        std::string name = "BM_WindowColdStartUntilFirstFrameIsDone";
        if (std::string_view(renderer) != "auto") {
            name += std::string("_") + renderer;
        }
        benchmark::RegisterBenchmark(name.c_str(), BM_WindowColdStartUntilFirstFrameIsDone, renderer)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20)
            ->UseRealTime();
    }
    return true;
}();

void BM_MinimalSdlFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        if (!RunQuietly({STOCKROOM_SDL_FIRST_FRAME_PATH, STOCKROOM_ASSETS_DIR "/ui/menu_bg.png"})) {
            state.SkipWithError("the minimal SDL program failed");
            break;
        }
    }
}
BENCHMARK(BM_MinimalSdlFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace
