#include "engine/platform/XdgBrowserOpener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/util/Log.h"

namespace engine {
namespace {

// The PATH search happens before fork: between fork and exec only async-signal-safe calls are
// allowed, and a search allocates.
std::string Resolve(const std::string& program) {
    if (program.find('/') != std::string::npos) {
        return program;
    }
    const char* path = std::getenv("PATH");
    std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        size_t end = dirs.find(':');
        std::string dir(dirs.substr(0, end));
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (end == std::string_view::npos) {
            return {};
        }
        dirs.remove_prefix(end + 1);
    }
}

void WriteErrno(int fd, int error) {
    ssize_t ignored = ::write(fd, &error, sizeof error);
    (void)ignored;
}

}  // namespace

XdgBrowserOpener::XdgBrowserOpener(std::string program) : program_(std::move(program)) {}

bool XdgBrowserOpener::Open(const std::string& address) {
    if (!IsOpenableAddress(address)) {
        Log::Error("not opening \"" + address +
                   "\": only http and https addresses are handed to the browser");
        return false;
    }
    const std::string executable = Resolve(program_);
    if (executable.empty()) {
        Log::Error("cannot open " + address + ": " + program_ + " is not installed");
        return false;
    }
    std::vector<char*> argv = {const_cast<char*>(executable.c_str()), const_cast<char*>(address.c_str()),
                               nullptr};

    // The exec's outcome comes back over a close-on-exec pipe: an errno if it failed, end of file
    // if the program started.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        Log::Error("cannot open " + address + ": " + std::strerror(errno));
        return false;
    }
    pid_t child = ::fork();
    if (child < 0) {
        int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        Log::Error("cannot open " + address + ": " + std::strerror(error));
        return false;
    }
    if (child == 0) {
        // The intermediate child exits at once so the opener is adopted by init and never left
        // as a zombie of the game.
        ::close(report[0]);
        ::setsid();
        pid_t grandchild = ::fork();
        if (grandchild < 0) {
            WriteErrno(report[1], errno);
            ::_exit(1);
        }
        if (grandchild == 0) {
            int devNull = ::open("/dev/null", O_RDWR);
            if (devNull >= 0) {
                ::dup2(devNull, STDIN_FILENO);
                ::dup2(devNull, STDOUT_FILENO);
                ::dup2(devNull, STDERR_FILENO);
                if (devNull > STDERR_FILENO) {
                    ::close(devNull);
                }
            }
            ::execv(argv[0], argv.data());
            WriteErrno(report[1], errno);
            ::_exit(127);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof error)) {
        Log::Error("cannot open " + address + ": starting " + executable +
                   " failed: " + std::strerror(error));
        return false;
    }
    return true;
}

}  // namespace engine
