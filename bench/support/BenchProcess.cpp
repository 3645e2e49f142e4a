/*
 * Makes scratch directories and starts child processes for the benchmarks; a directory that cannot
 * be made throws, while a failed start returns -1.
 */
#include "support/BenchProcess.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>

#include "engine/platform/ChildProcess.h"

namespace bench {

std::filesystem::path FreshDirectory(std::string_view prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / std::string(prefix)).string();
    pattern.append("-XXXXXX");
    // mkdtemp overwrites the six X characters in place, so pattern itself becomes the path that is
    // returned.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a bench directory");
    }
    return pattern;
}

pid_t Spawn(const std::vector<std::string>& args, int in, int out,
            const std::optional<std::vector<std::string>>& environment) {
    if (args.empty()) {
        return -1;
    }
    int quiet = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (quiet < 0) {
        return -1;
    }
    engine::ChildProcess::Options options;
    options.program = args[0];
    options.arguments.assign(args.begin() + 1, args.end());
    options.environment = environment;
    // A negative in or out falls back to /dev/null, opened read-write because one descriptor
    // serves both input and output.
    options.fds = {{0, in >= 0 ? in : quiet}, {1, out >= 0 ? out : quiet}, {2, quiet}};
    options.closeOtherFds = true;
    std::string error;
    pid_t pid = engine::ChildProcess::Start(options, error);
    ::close(quiet);
    return pid;
}

}  // namespace bench
