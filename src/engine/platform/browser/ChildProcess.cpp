#include "engine/platform/ChildProcess.h"

namespace engine {

// A page starts no programs: whatever asks for one (the desktop's browser for the cash-out page,
// the system browser) has a form of its own in the browser build.
pid_t ChildProcess::Start(const Options& options, std::string& error) {
    error = "a web page cannot start " + options.program;
    return -1;
}

std::string ChildProcess::FindProgram(const std::string&) {
    return {};
}

}  // namespace engine
