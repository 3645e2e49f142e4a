#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Runs a program by fork and exec with an argument vector: no shell ever reads the arguments.
// Everything the child needs is built before fork, because between fork and exec only
// async-signal-safe calls may run; the exec's outcome comes back over a close-on-exec pipe, so
// Start returns only once the program runs or is known not to. The child starts with default
// signal handling and no blocked signals whatever the game set up for itself.
class ChildProcess {
public:
    struct Options {
        std::string program;                                  // a path to an executable
        std::vector<std::string> arguments;                   // after argv[0]
        std::optional<std::vector<std::string>> environment;  // "NAME=value" each; unset keeps ours
        // {child's fd, our fd}: our fd appears in the child under that number. Ours may be any
        // number, also one that another pair names for the child. At most 16 pairs.
        std::vector<std::pair<int, int>> fds;
        bool closeOtherFds = false;  // nothing above the highest fd of `fds` reaches the program
        bool ownGroup = false;       // the child leads a process group of its own
        bool dieWithParent = false;  // the system kills the child when the game dies; not when detached
        // The program runs in a session of its own, adopted by init: it is never the game's
        // zombie, and Start returns no process id for it.
        bool detached = false;
    };

    // The child's id (0 when detached), or -1 with `error` set to the system's reason.
    static pid_t Start(const Options& options, std::string& error);

    // `name` itself when it holds a '/' and is an executable file, else the first executable
    // file of that name in a directory of PATH; empty when there is none.
    static std::string FindProgram(const std::string& name);
};

}  // namespace engine
