/*
 * Starts a python3 web server as a child process for the lifetime of one object and finds out its
 * port from what it prints. The constructor waits for that line through a pipe, and Stop or the
 * destructor kills the server. A failed start does not throw: Port() then stays 0.
 */
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>

#include "engine/platform/ChildProcess.h"

namespace testsupport {

// python3's http.server serving a directory on 127.0.0.1, on a port the system picks; the port is
// read from the server's first line, so no port is guessed and no start-up delay is assumed.
class LocalHttpServer {
public:
    explicit LocalHttpServer(const std::filesystem::path& root) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) {
            return;
        }
        const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        engine::ChildProcess::Options child;
        child.program = engine::ChildProcess::FindProgram("python3");
        // -u turns off Python's output buffering, without which the line with the port could sit
        // unsent in the pipe. Port 0 asks the system for a free one.
        child.arguments = {"-u",     "-m",        "http.server", "0",
                           "--bind", "127.0.0.1", "--directory", root.string()};
        child.fds = {{STDOUT_FILENO, out[1]}};
        if (devNull >= 0) {
            child.fds.push_back({STDERR_FILENO, devNull});
        }
        // Its own process group lets Stop signal the negative pid and so reach the server's
        // children too.
        child.ownGroup = true;
        std::string error;
        pid_ = child.program.empty() ? -1 : engine::ChildProcess::Start(child, error);
        // The parent drops its copy of the write end as well, so that read reports end of file if
        // the server exits early.
        if (devNull >= 0) {
            ::close(devNull);
        }
        ::close(out[1]);
        std::string banner;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Output may arrive in pieces, so it is gathered up to the first newline; polling in 100
        // ms slices keeps the deadline checked.
        while (banner.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd entry{out[0], POLLIN, 0};
            if (::poll(&entry, 1, 100) > 0) {
                char buffer[256];
                ssize_t got = ::read(out[0], buffer, sizeof buffer);
                if (got <= 0) {
                    break;
                }
                banner.append(buffer, static_cast<size_t>(got));
            }
        }
        ::close(out[0]);
        std::smatch match;
        if (std::regex_search(banner, match, std::regex("port ([0-9]+)"))) {
            port_ = std::stoi(match[1]);
        }
    }
    ~LocalHttpServer() { Stop(); }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    void Stop() {
        if (pid_ > 0) {
            ::kill(-pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            // Makes a second Stop, such as the destructor's, do nothing.
            pid_ = -1;
        }
    }
    int Port() const { return port_; }
    // Adds the slash itself, so path is given without a leading one.
    std::string Url(const std::string& path = "") const {
        std::string base = "http://127.0.0.1:" + std::to_string(port_);
        return path.empty() ? base : base + "/" + path;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace testsupport
