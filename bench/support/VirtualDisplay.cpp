/*
 * Starts one Xvfb server for the whole program on the first call of Get and stops it when static
 * objects are destroyed. The constructor settles the outcome once: either name_ holds the display,
 * or it stays empty and error_ says why. Environment builds on name_, so it names a display only
 * after a successful start.
 */
#include "support/VirtualDisplay.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/platform/ChildProcess.h"
#include "support/BenchProcess.h"

extern char** environ;

namespace bench {

VirtualDisplay& VirtualDisplay::Get() {
    static VirtualDisplay display;
    return display;
}

VirtualDisplay::VirtualDisplay() {
    const std::string xvfb = engine::ChildProcess::FindProgram("Xvfb");
    if (xvfb.empty()) {
        error_ = "skipped: Xvfb is not installed, so there is no X server for the window runs";
        return;
    }
    for (int n = 140; n < 200; ++n) {
        const std::string number = std::to_string(n);
        const std::string socket = std::string("/tmp/.X11-unix/X").append(number);
        // Either a socket or a lock file marks the number as taken, so 140 with one of them
        // present moves on to 141.
        if (std::filesystem::exists(socket) ||
            std::filesystem::exists(std::string("/tmp/.X").append(number).append("-lock"))) {
            continue;
        }
        const std::string display = std::string(":").append(number);
        pid_ = Spawn({xvfb, display, "-screen", "0", "1280x2000x24", "-nolisten", "tcp"});
        for (int tries = 0; tries < 100 && pid_ > 0; ++tries) {
            // The socket's appearance is taken as the sign that the server is up; name_ is set
            // only then.
            if (std::filesystem::exists(socket)) {
                name_ = display;
                return;
            }
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;  // another server took the display first; try the next
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    error_ = "skipped: Xvfb did not start on any free display";
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

std::vector<std::string> VirtualDisplay::Environment() const {
    std::vector<std::string> env{std::string("DISPLAY=").append(name_), "SDL_VIDEODRIVER=x11"};
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry(*e);
        // Matching at position 0 with the equals sign included drops just these two variables, so
        // the child gets one value for each.
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("SDL_VIDEODRIVER=", 0) != 0) {
            env.push_back(entry);
        }
    }
    return env;
}

}  // namespace bench
