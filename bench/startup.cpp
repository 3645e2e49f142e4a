// Cold start: the release game started headless at 1080 × 1920 with a fresh data directory, run
// to its first frame and out again (--frames 0), against a minimal SDL program doing the same
// from process start to exit. Both include loading their shared libraries. A second figure stops
// the clock at the first frame itself: the answer to an automation command waiting on standard
// input comes right after it, before anything the game does on its way out.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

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

void BM_GameColdStartUntilFirstFrameIsDone(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::path data = FreshDirectory();
        state.ResumeTiming();
        pid_t pid = 0;
        bool ok = StartUntilFirstAnswer({STOCKROOM_APP_PATH, "--headless", "--automation", "--screen",
                                         "1080x1920", "--data-dir", data.string()},
                                        pid);
        state.PauseTiming();
        int status = 0;
        ok =
            pid > 0 && waitpid(pid, &status, 0) == pid && ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("the game did not answer after its first frame and exit cleanly");
            break;
        }
    }
    state.SetLabel("vs BM_MinimalSdlFirstFrame");
}
BENCHMARK(BM_GameColdStartUntilFirstFrameIsDone)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime();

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
