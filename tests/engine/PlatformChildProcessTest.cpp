/*
 * Checks how ChildProcess finds and starts a program: the search through PATH, the descriptors and
 * environment the child receives, and the report when a program cannot run. The tests use real
 * files in a temporary directory and a real bash child, whose output shows what it was given.
 * ScopedEnv changes the variables of the test process itself and restores them at the end of the
 * scope, so one test's PATH does not reach the next.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/ChildProcess.h"
#include "engine/platform/Files.h"
#include "support/TempDir.h"

using engine::ChildProcess;
using engine::Files;

namespace {

namespace fs = std::filesystem;

// An environment variable set for one test and put back after it.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
        // The old value is copied before setenv, which may invalidate the pointer from getenv. The
        // optional stays empty for a variable that was unset, as opposed to set but empty.
        if (const char* old = ::getenv(name_.c_str())) {
            old_ = old;
        }
        ::setenv(name_.c_str(), value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    // A copy would put the old value back a second time.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

void MakeFile(const fs::path& path, fs::perms perms) {
    Files::WriteText(path, "#!/bin/sh\n");
    fs::permissions(path, perms);
}

}  // namespace

TEST(PlatformChildProcess, FindsTheFirstExecutableFileOnThePath) {
    testsupport::TempDir dir;
    const fs::path first = dir.Path() / "first";
    const fs::path second = dir.Path() / "second";
    fs::create_directories(first / "tool");  // a directory of that name is no program
    fs::create_directories(second);
    MakeFile(first / "plain", fs::perms::owner_read | fs::perms::owner_write);
    MakeFile(second / "plain", fs::perms::owner_all);
    MakeFile(second / "tool", fs::perms::owner_all);
    ScopedEnv path("PATH", first.string() + ":" + second.string());

    // A bare name passes over the directory first/tool and the non-executable first/plain and is
    // found in second. A name with a slash is taken as a path and not searched for, so first/plain
    // finds nothing although second/plain would run.
    const std::pair<std::string, std::string> cases[] = {
        {"tool", (second / "tool").string()},
        {"plain", (second / "plain").string()},
        {"missing", ""},
        {"", ""},
        {(second / "tool").string(), (second / "tool").string()},
        {(first / "plain").string(), ""},
        {(first / "tool").string(), ""},
    };
    for (const auto& [name, found] : cases) {
        EXPECT_EQ(ChildProcess::FindProgram(name), found) << name;
    }
}

// Our two files are handed over swapped, each under the number the other has here, so a careless
// dup2 of the first pair would overwrite the second pair's file before it is read.
TEST(PlatformChildProcess, HandsOverSwappedFilesAndTheGivenEnvironmentOnly) {
    testsupport::TempDir dir;
    ScopedEnv ours("STOCKROOM_CHILD_TEST", "ours");
    // The duplicate gets the lowest free number from 20 up, clear of the standard streams. If open
    // fails, fcntl is given -1 and fails too, which the ASSERT below catches.
    const int a = ::fcntl(::open((dir.Path() / "a").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600),
                          F_DUPFD_CLOEXEC, 20);
    const int b = ::fcntl(::open((dir.Path() / "b").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600),
                          F_DUPFD_CLOEXEC, 20);
    // Open across exec, so only closeOtherFds keeps it from the program.
    const int stray = ::fcntl(a, F_DUPFD, 40);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_GE(stray, 0);

    ChildProcess::Options options;
    // The script redirects to two-digit descriptors such as >&20, which bash accepts; a plain sh
    // need only know 0 to 9.
    options.program = "/bin/bash";
    // In the child, number a leads to our file b, so "to-a hello" lands there. An inherited
    // STOCKROOM_CHILD_TEST would make it "to-aours hello", and a stray descriptor still open would
    // add a line "leaked".
    const std::string script = "echo \"to-a$STOCKROOM_CHILD_TEST $GREETING\" >&" + std::to_string(a) +
                               "; echo to-b >&" + std::to_string(b) + "; if { : >&" + std::to_string(stray) +
                               "; } 2>/dev/null; then echo leaked >&" + std::to_string(a) + "; fi";
    options.arguments = {"-c", script};
    options.environment = std::vector<std::string>{"GREETING=hello"};
    options.fds = {{a, b}, {b, a}};
    options.closeOtherFds = true;
    std::string error;
    const pid_t child = ChildProcess::Start(options, error);
    ASSERT_GT(child, 0) << error;
    int status = 0;
    // Waiting also ensures that the child has finished writing before its files are read.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(a);
    ::close(b);
    ::close(stray);

    EXPECT_EQ(Files::ReadText(dir.Path() / "a"), "to-b\n");
    EXPECT_EQ(Files::ReadText(dir.Path() / "b"), "to-a hello\n");
}

TEST(PlatformChildProcess, AProgramThatCannotRunIsReportedWithTheReason) {
    testsupport::TempDir dir;
    MakeFile(dir.Path() / "not-executable", fs::perms::owner_read);
    // A detached start must report failure just as an attached one does, with -1 and a reason.
    for (bool detached : {false, true}) {
        for (const fs::path& program : {dir.Path() / "missing", dir.Path() / "not-executable"}) {
            ChildProcess::Options options;
            options.program = program.string();
            options.detached = detached;
            std::string error;
            EXPECT_EQ(ChildProcess::Start(options, error), -1) << program;
            EXPECT_FALSE(error.empty()) << program;
        }
    }
}
