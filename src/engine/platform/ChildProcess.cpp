/*
 * Starts a child and learns how its exec went through a pipe whose write end closes on exec. Start
 * prepares the argument vector, the environment and the first free fd number, forks, and then
 * reads the pipe: an int is the errno of the step that failed, and end of file is taken as
 * success. A detached start forks twice and reaps the short-lived middle child before reading.
 * FindProgram stands apart and resolves a name to a path.
 */
#include "engine/platform/ChildProcess.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern char** environ;

namespace engine {
namespace {

// Sizes the copies array in RunChild, which may not allocate after fork; Start turns longer lists
// away first.
constexpr size_t kMaxFds = 16;

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    // S_ISREG keeps out directories, which usually carry the execute bit too.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// An int is far below PIPE_BUF, so the reader in Start never gets part of one.
void Report(int fd, int error) {
    (void)!::write(fd, &error, sizeof error);
}

// The child's side, from fork to exec: async-signal-safe calls only. Never returns.
[[noreturn]] void RunChild(const ChildProcess::Options& options, pid_t parent, char* const* argv,
                           char* const* envp, int report, int firstFree) {
    if (options.ownGroup) {
        ::setpgid(0, 0);
    }
    if (options.dieWithParent && !options.detached) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before the request took hold.
        if (::getppid() != parent) {
            ::_exit(127);
        }
    }
    // Exec resets caught signals by itself but keeps ignored ones ignored and the mask as it was,
    // so both are put right here.
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGCHLD, SIGHUP}) {
        ::sigaction(sig, &defaultAction, nullptr);
    }
    sigset_t noSignals;
    sigemptyset(&noSignals);
    ::sigprocmask(SIG_SETMASK, &noSignals, nullptr);

    // Every fd the child keeps is first copied above the numbers it asks for, so no dup2 below
    // overwrites an fd that a later pair still has to read.
    report = ::fcntl(report, F_DUPFD_CLOEXEC, firstFree);
    int copies[kMaxFds];
    const size_t count = options.fds.size();
    // With the pairs {3, 4} and {4, 3}, firstFree is 5: both copies land at 5 or above, so filling
    // 3 and 4 destroys no source.
    for (size_t i = 0; i < count; ++i) {
        copies[i] = ::fcntl(options.fds[i].second, F_DUPFD_CLOEXEC, firstFree);
        if (copies[i] < 0) {
            Report(report, errno);
            ::_exit(127);
        }
    }
    for (size_t i = 0; i < count; ++i) {
        // The number dup2 fills is not close-on-exec, so it survives the exec, while the high
        // copies close there.
        if (::dup2(copies[i], options.fds[i].first) < 0) {
            Report(report, errno);
            ::_exit(127);
        }
    }
    // Marks the fds close-on-exec instead of closing them, so the report pipe still works if
    // execve fails.
    if (options.closeOtherFds) {
        ::syscall(SYS_close_range, static_cast<unsigned>(firstFree), ~0U, CLOSE_RANGE_CLOEXEC);
    }
    ::execve(argv[0], argv, envp);
    Report(report, errno);
    ::_exit(127);
}

}  // namespace

pid_t ChildProcess::Start(const Options& options, std::string& error) {
    if (options.fds.size() > kMaxFds) {
        error = "more than " + std::to_string(kMaxFds) + " files handed to one child";
        return -1;
    }
    // These pointers borrow the strings in `options`; the const_cast is there for execve's
    // signature, which does not modify them.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(options.program.c_str()));
    for (const auto& a : options.arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> ownEnvironment;
    char* const* envp = environ;
    if (options.environment) {
        for (const auto& e : *options.environment) {
            ownEnvironment.push_back(const_cast<char*>(e.c_str()));
        }
        ownEnvironment.push_back(nullptr);
        envp = ownEnvironment.data();
    }
    // Starting at 3 keeps the standard streams out of the range closeOtherFds covers. Pairs for 1
    // and 7 give 8.
    int firstFree = 3;
    for (const auto& [childFd, ourFd] : options.fds) {
        firstFree = std::max(firstFree, childFd + 1);
    }
    // Taken before fork, so that the child can notice that its parent has changed.
    const pid_t parent = ::getpid();

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return -1;
    }
    pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        if (!options.detached) {
            RunChild(options, parent, argv.data(), envp, report[1], firstFree);
        }
        // The middle child exits at once, so the program is adopted by init.
        ::setsid();
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            RunChild(options, ::getpid(), argv.data(), envp, report[1], firstFree);
        }
        if (grandchild < 0) {
            Report(report[1], errno);
        }
        ::_exit(0);
    }
    // Saved first, since close may change errno. This side's write end has to go, or the read
    // below would never reach end of file.
    const int forkError = errno;
    ::close(report[1]);
    if (child < 0) {
        ::close(report[0]);
        error = std::strerror(forkError);
        return -1;
    }
    if (options.ownGroup && !options.detached) {
        // Also from this side, so the group exists before Start returns whichever runs first.
        ::setpgid(child, child);
    }
    if (options.detached) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    int execError = 0;
    ssize_t got;
    // Blocks until the last write end closes or an error arrives.
    while ((got = ::read(report[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof execError)) {
        // The caller gets no id to wait on after a failure, so the exiting child is reaped here; a
        // detached start has already reaped its middle child.
        if (!options.detached) {
            int status = 0;
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }
        error = std::strerror(execError);
        return -1;
    }
    return options.detached ? 0 : child;
}

std::string ChildProcess::FindProgram(const std::string& name) {
    if (name.empty()) {
        return {};
    }
    if (name.find('/') != std::string::npos) {
        return IsExecutableFile(name) ? name : std::string();
    }
    const char* path = std::getenv("PATH");
    // The fallback is for an unset PATH; one that is set but empty counts as a single empty entry.
    std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        // For "/a::/b" the loop tries "/a", "." and "/b"; at the last one `end` is npos and substr
        // takes the rest.
        const size_t end = dirs.find(':');
        const std::string_view dir = dirs.substr(0, end);
        // An empty entry means the working directory.
        std::string candidate = (dir.empty() ? std::string(".") : std::string(dir)) + "/" + name;
        if (IsExecutableFile(candidate)) {
            return candidate;
        }
        if (end == std::string_view::npos) {
            return {};
        }
        dirs.remove_prefix(end + 1);
    }
}

}  // namespace engine
