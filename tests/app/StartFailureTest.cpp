#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/StartFailureReport.h"
#include "engine/platform/Files.h"
#include "engine/util/Log.h"
#include "support/TempDir.h"

namespace {

// A start that fails in a window shows the player the same lines standard error got; a headless
// one has its caller's terminal or log and shows nothing.
TEST(StartFailure, AWindowThatCannotStartShowsWhyInAMessageBox) {
    engine::CapturingLogSink quiet;
    for (bool window : {true, false}) {
        std::vector<std::string> shown;
        {
            app::StartFailureReport report([&](const std::string& title, const std::string& text) {
                shown.push_back(title + "|" + text);
            });
            engine::Log::Info("starting");
            engine::Log::Error("cannot open the player's data: the directory /nowhere cannot be written");
            report.Failed(window);
        }
        if (window) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(
                shown[0],
                "Stockroom could not start|cannot open the player's data: the directory /nowhere cannot be "
                "written\n");
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
}

// Whether another process holds the data directory's lock.
bool LockHeld(const std::filesystem::path& dir) {
    int fd = ::open((dir / "prefs.lock").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

// The exit status and standard error of a game run to its end.
std::pair<int, std::string> RunGame(const std::string& flags) {
    std::string command = std::string(STOCKROOM_APP_PATH) + " " + flags + " 2>&1";
    std::string output;
    FILE* out = ::popen(command.c_str(), "r");
    char buffer[4096];
    size_t n;
    while (out != nullptr && (n = std::fread(buffer, 1, sizeof buffer, out)) > 0) {
        output.append(buffer, n);
    }
    int status = out != nullptr ? ::pclose(out) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

extern "C" char** environ;

// Two games on one data directory (a double-click on the desktop icon): the second is refused with
// a clear message and touches nothing; once the first dies, even by kill -9, a game starts again.
TEST(StartFailure, ASecondGameOnOneDataDirectoryIsRefusedAndTouchesNothing) {
    testsupport::TempDir dir;
    const auto data = dir / "data";
    // The first game under automation: once it has answered, it runs no frame and writes nothing
    // until the next command.
    int toGame[2];
    int fromGame[2];
    ASSERT_EQ(::pipe2(toGame, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(fromGame, O_CLOEXEC), 0);
    std::vector<std::string> args = {STOCKROOM_APP_PATH, "--headless", "--automation", "--data-dir",
                                     data.string()};
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toGame[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromGame[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t first = 0;
    ASSERT_EQ(::posix_spawn(&first, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toGame[0]);
    ::close(fromGame[1]);
    const std::string ask = "{\"cmd\":\"step\",\"frames\":1}\n";
    ASSERT_EQ(::write(toGame[1], ask.data(), ask.size()), static_cast<ssize_t>(ask.size()));
    pollfd answer{fromGame[0], POLLIN, 0};
    ASSERT_EQ(::poll(&answer, 1, 60'000), 1) << "the first game did not start";
    ASSERT_TRUE(LockHeld(data));
    const auto storeBefore = engine::Files::ReadText(data / "prefs.db");
    const auto namesBefore = std::distance(std::filesystem::directory_iterator(data), {});

    auto [status, output] = RunGame("--headless --frames 1 --data-dir " + data.string());
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(
        output.find("cannot open the player's data: another game is already running on the data directory " +
                    data.string()),
        std::string::npos)
        << output;
    EXPECT_EQ(engine::Files::ReadText(data / "prefs.db"), storeBefore);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data), {}), namesBefore);

    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    ::close(toGame[1]);
    ::close(fromGame[0]);
    std::tie(status, output) = RunGame("--headless --frames 1 --data-dir " + data.string());
    EXPECT_EQ(status, 0) << output;
}

}  // namespace
