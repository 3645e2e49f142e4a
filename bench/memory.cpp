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
#include <spawn.h>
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

extern char** environ;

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

std::filesystem::path FreshDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "stockroom-memory-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a bench directory");
    }
    return pattern;
}

std::vector<char*> Argv(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    return argv;
}

std::optional<std::filesystem::path> FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / program;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return std::nullopt;
}

// An X server on a display nobody else uses, for as long as it lives; DISPLAY names it meanwhile.
class VirtualDisplay {
public:
    static std::unique_ptr<VirtualDisplay> Start(const char*& why) {
        auto xvfb = FindOnPath("Xvfb");
        if (!xvfb) {
            why = "skipped: Xvfb is not installed, so there is no X server for the window runs";
            return nullptr;
        }
        for (int display = 140; display < 200; ++display) {
            const std::string number = std::to_string(display);
            std::string socket = std::string("/tmp/.X11-unix/X").append(number);
            std::string lock = std::string("/tmp/.X").append(number).append("-lock");
            if (std::filesystem::exists(socket) || std::filesystem::exists(lock)) {
                continue;
            }
            std::vector<std::string> args = {
                xvfb->string(), std::string(":").append(number), "-screen", "0", "1280x2000x24", "-nolisten",
                "tcp"};
            auto argv = Argv(args);
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
            pid_t pid = 0;
            int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
            posix_spawn_file_actions_destroy(&actions);
            if (spawned != 0) {
                why = "skipped: Xvfb would not start";
                return nullptr;
            }
            auto server = std::unique_ptr<VirtualDisplay>(new VirtualDisplay(pid, display));
            for (int tries = 0; tries < 100; ++tries) {
                if (std::filesystem::exists(socket)) {
                    return server;
                }
                int status = 0;
                if (waitpid(pid, &status, WNOHANG) == pid) {
                    server->pid_ = 0;
                    break;  // another server took the display first; try the next
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        why = "skipped: Xvfb found no free display";
        return nullptr;
    }

    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        if (previous_) {
            setenv("DISPLAY", previous_->c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

private:
    VirtualDisplay(pid_t pid, int display) : pid_(pid) {
        if (const char* old = std::getenv("DISPLAY")) {
            previous_ = old;
        }
        setenv("DISPLAY", std::string(":").append(std::to_string(display)).c_str(), 1);
    }

    pid_t pid_;
    std::optional<std::string> previous_;
};

struct Run {
    bool ok = false;
    std::string error;
    double peakMiB = 0;
};

// Runs a program to its end, `input` written to its standard input, and waits for `answers` lines
// on its standard output before closing that input (none: the input is closed at once). Every
// answer must report success. The peak is the program's own, not its children's.
Run RunMeasured(std::vector<std::string> args, const std::string& input, int answers) {
    Run run;
    int toChild[2];
    int fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) {
        run.error = "no pipes";
        return run;
    }
    auto argv = Argv(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    close(fromChild[1]);
    if (spawned != 0) {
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

// The window runs share one X server; made with the first of them.
VirtualDisplay* Display(const char*& why) {
    static const char* reason = "";
    static std::unique_ptr<VirtualDisplay> display = VirtualDisplay::Start(reason);
    why = reason;
    return display.get();
}

template <typename F>
void Measure(benchmark::State& state, const Setup& setup, F&& run) {
    const char* why = "";
    if (setup.window && Display(why) == nullptr) {
        state.SkipWithError(why);
        return;
    }
    for (auto _ : state) {
        std::filesystem::path data = FreshDirectory();
        Run result = run(GameArgs(setup, data));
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
    Measure(state, setup, [](std::vector<std::string> args) {
        args.push_back("--automation");
        return RunMeasured(std::move(args), kPlayerPath, kPlayerPathAnswers);
    });
}

void BM_PeakRssAutoplay60Seconds(benchmark::State& state, Setup setup) {
    Measure(state, setup, [](std::vector<std::string> args) {
        args.insert(args.end(), {"--autoplay", "--seconds", "60"});
        return RunMeasured(std::move(args), "", 0);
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
