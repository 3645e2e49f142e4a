// Cold start: the release game started headless at 1080 × 1920 with a fresh data directory, run
// to its first frame and out again (--frames 0), against a minimal SDL program doing the same
// from process start to exit. Both include loading their shared libraries.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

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

std::filesystem::path FreshDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "stockroom-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a bench directory");
    }
    return pattern;
}

void BM_GameColdStartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::path data = FreshDirectory();
        state.ResumeTiming();
        bool ok = RunQuietly({STOCKROOM_APP_PATH, "--headless", "--screen", "1080x1920", "--frames", "0",
                              "--data-dir", data.string()});
        state.PauseTiming();
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("the game did not start and exit cleanly");
            break;
        }
    }
    state.SetLabel("vs BM_MinimalSdlFirstFrame");
}
BENCHMARK(BM_GameColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_MinimalSdlFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        if (!RunQuietly({STOCKROOM_SDL_FIRST_FRAME_PATH})) {
            state.SkipWithError("the minimal SDL program failed");
            break;
        }
    }
}
BENCHMARK(BM_MinimalSdlFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace
