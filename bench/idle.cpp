// Idle in a window: the share of one core the release game takes while a player looks at a screen
// and touches nothing, in a 1080 × 1920 window drawn by SDL's software renderer into the window's
// surface at the display's pace (docs/rendering.md), on the path a player takes: the main menu
// after its first-run hint, and the first board once it has settled. The floor is a minimal SDL
// program idling in a window of the same size at the same pace (baseline/sdl_idle_window.cpp).
// The processor time is the game's own (/proc/PID/stat), over STOCKROOM_IDLE_SECONDS (default 20)
// of wall time, under an Xvfb (`-screen 0 1280x2000x24`) this program starts; without Xvfb the
// figures are skipped. The time column is milliseconds of processor time per second: 20 ms is 2 %.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/BenchProcess.h"
#include "support/VirtualDisplay.h"

namespace {

using Clock = std::chrono::steady_clock;

// The pieces end to end (GCC 12 warns of overlaps that are not there in `"literal" + string`).
std::string Cat(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (std::string_view p : pieces) {
        out.append(p);
    }
    return out;
}

// Processor seconds `pid` has used, user and system.
double CpuSeconds(pid_t pid) {
    std::ifstream in(Cat({"/proc/", std::to_string(pid), "/stat"}));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fields after the command's closing parenthesis; utime and stime are the 14th and 15th.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0;
    unsigned long long stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) {
            utime = std::stoull(field);
        } else if (i == 15) {
            stime = std::stoull(field);
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double MeasureSeconds() {
    const char* set = std::getenv("STOCKROOM_IDLE_SECONDS");
    return set != nullptr && std::atof(set) > 0 ? std::atof(set) : 20.0;
}

// Measures a process already at the state to measure, then stops it.
void Measure(benchmark::State& state, pid_t pid) {
    for (auto _ : state) {
        const double cpu0 = CpuSeconds(pid);
        const auto wall0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(MeasureSeconds()));
        const double cpu = CpuSeconds(pid) - cpu0;
        const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
        state.SetIterationTime(cpu / wall);
        state.counters["core %"] = 100 * cpu / wall;
    }
}

// The game in a window, driven through its automation channel by `commands` (one a line, each
// answered by one line) to the state to measure.
void IdleGame(benchmark::State& state, const std::string& commands) {
    const bench::VirtualDisplay& display = bench::VirtualDisplay::Get();
    if (display.name().empty()) {
        state.SkipWithError(display.error().c_str());
        return;
    }
    const std::filesystem::path dir = bench::FreshDirectory("stockroom-idle");
    int input[2];
    if (pipe(input) != 0) {
        state.SkipWithError("no pipe");
        return;
    }
    const std::string answers = (dir / "answers").string();
    // The answers go to a file, read back to know when the commands are done.
    const std::string data = (dir / "data").string();
    std::vector<std::string> args{
        "/bin/sh", "-c",
        Cat({"exec \"", STOCKROOM_APP_PATH, "\" --automation --screen 1080x1920 --data-dir \"", data,
             "\" > \"", answers, "\""})};
    pid_t pid = bench::Spawn(args, input[0], -1, display.Environment());
    close(input[0]);
    if (pid <= 0) {
        close(input[1]);
        state.SkipWithError("the game did not start");
        return;
    }
    const std::string all = Cat({commands, "{\"cmd\":\"step\",\"frames\":1}\n"});
    size_t expected = 0;
    for (char c : all) {
        expected += c == '\n' ? 1 : 0;
    }
    if (write(input[1], all.data(), all.size()) != static_cast<ssize_t>(all.size())) {
        state.SkipWithError("the game took no commands");
    }
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    size_t lines = 0;
    while (lines < expected && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ifstream in(answers);
        lines = 0;
        for (std::string line; std::getline(in, line);) {
            ++lines;
        }
    }
    if (lines < expected) {
        state.SkipWithError("the game did not reach the screen to measure");
    } else {
        // Past what the last command set going (a press look, a fade).
        std::this_thread::sleep_for(std::chrono::seconds(2));
        Measure(state, pid);
    }
    const std::string quit = "{\"cmd\":\"quit\"}\n";
    [[maybe_unused]] ssize_t n = write(input[1], quit.data(), quit.size());
    close(input[1]);
    waitpid(pid, nullptr, 0);
    std::filesystem::remove_all(dir);
}

const char* const kToMenu =
    "{\"cmd\":\"wait\",\"seconds\":6}\n"
    "{\"cmd\":\"tap\",\"target\":\"@Next\"}\n"
    "{\"cmd\":\"tap\",\"target\":\"@Next\"}\n";

void BM_IdleSdlWindow(benchmark::State& state) {
    const bench::VirtualDisplay& display = bench::VirtualDisplay::Get();
    if (display.name().empty()) {
        state.SkipWithError(display.error().c_str());
        return;
    }
    pid_t pid = bench::Spawn({STOCKROOM_SDL_IDLE_WINDOW_PATH}, -1, -1, display.Environment());
    if (pid <= 0) {
        state.SkipWithError("the baseline did not start");
        return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    Measure(state, pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}
BENCHMARK(BM_IdleSdlWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The main menu after the first-run hint: its halos and the guide around Play loop on.
void BM_IdleMenuWindow(benchmark::State& state) {
    IdleGame(state, kToMenu);
    state.SetLabel("vs BM_IdleSdlWindow");
}
BENCHMARK(BM_IdleMenuWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The first board, dealt and settled: nothing on it moves.
void BM_IdleBoardWindow(benchmark::State& state) {
    IdleGame(state,
             Cat({kToMenu, "{\"cmd\":\"tap\",\"target\":\"@Play\"}\n{\"cmd\":\"wait\",\"seconds\":8}\n"}));
    state.SetLabel("vs BM_IdleSdlWindow");
}
BENCHMARK(BM_IdleBoardWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
