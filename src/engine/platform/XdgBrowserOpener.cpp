/*
 * Opens web addresses and the game's own pages by starting an external program with the address as
 * its only argument. Open and OpenPage check their input differently and then both go through
 * Start, which finds the program, connects its standard streams to /dev/null and launches it
 * detached. Each refusal or failure is logged and returned as false.
 */
#include "engine/platform/XdgBrowserOpener.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/platform/ChildProcess.h"
#include "engine/platform/Directories.h"
#include "engine/util/Log.h"

namespace engine {

XdgBrowserOpener::XdgBrowserOpener(std::string program) : program_(std::move(program)) {}

bool XdgBrowserOpener::Open(const std::string& address) {
    if (!IsOpenableAddress(address)) {
        Log::Error("not opening \"" + address +
                   "\": only http and https addresses are handed to the browser");
        return false;
    }
    return Start(address);
}

bool XdgBrowserOpener::OpenPage(const std::string& page) {
    const std::filesystem::path assets = Directories::Assets();
    const std::string address = LocalPageAddress(assets, page);
    // An empty address is the refusal: the page did not resolve to one inside the assets.
    if (address.empty()) {
        Log::Error("not opening \"" + page + "\": it is not a page inside " + assets.string());
        return false;
    }
    return Start(address);
}

bool XdgBrowserOpener::Start(const std::string& address) {
    const std::string executable = ChildProcess::FindProgram(program_);
    if (executable.empty()) {
        Log::Error("cannot open " + address + ": " + program_ + " is not installed");
        return false;
    }
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull < 0) {
        Log::Error("cannot open " + address + ": " + std::strerror(errno));
        return false;
    }
    ChildProcess::Options child;
    child.program = executable;
    child.arguments = {address};
    // All three standard streams share one descriptor, which this process closes again whether or
    // not the child started.
    child.fds = {{0, devNull}, {1, devNull}, {2, devNull}};
    child.closeOtherFds = true;
    child.detached = true;
    std::string reason;
    const bool started = ChildProcess::Start(child, reason) >= 0;
    ::close(devNull);
    if (!started) {
        Log::Error("cannot open " + address + ": starting " + executable + " failed: " + reason);
    }
    // True says only that the program was started, not that a browser showed the address.
    return started;
}

}  // namespace engine
