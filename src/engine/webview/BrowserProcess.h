#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

// A browser run as our child, spoken to over its DevTools pipe: fd 3 is its input, fd 4 its output,
// each message NUL-terminated. Both fds are one end of a local socket pair, so a browser that dies
// turns our writes into errors instead of SIGPIPE. The child leads its own process group, so
// stopping it also reaches the helpers it forked, and it is killed if the game dies first.
// A reader thread collects incoming messages; every other call belongs to the owner's thread.
class BrowserProcess {
public:
    struct Launch {
        std::string program;                   // a path to an executable; never run through a shell
        std::vector<std::string> arguments;    // after argv[0]
        std::vector<std::string> environment;  // the child's whole environment, "NAME=value"
        std::string outputPath;                // receives the child's stdout and stderr; empty discards them
    };

    BrowserProcess() = default;
    ~BrowserProcess();
    BrowserProcess(const BrowserProcess&) = delete;
    BrowserProcess& operator=(const BrowserProcess&) = delete;

    // False with `error` set when the program could not be run. One start per object.
    bool Start(const Launch& launch, std::string& error);
    bool IsRunning() const { return pid_ > 0; }
    // The child's id, kept after Stop so a caller can check that it is gone.
    pid_t pid() const { return lastPid_; }

    // Queues one message and sends as much as the pipe takes now, without waiting.
    void Send(std::string_view message);
    // Sends queued bytes, waiting at most `timeout`; true when nothing is left to send.
    bool Flush(std::chrono::milliseconds timeout);
    // Moves the messages received so far to the end of `out`.
    void TakeMessages(std::vector<std::string>& out);
    // The browser closed its end (it exited or crashed). Messages already received stay takeable.
    bool IsDisconnected() const { return disconnected_.load(); }
    // Gives the child `grace` to exit by itself, then kills its process group; reaps it either way.
    void Stop(std::chrono::milliseconds grace);

    // Whether a process of group `group` is still running (an exited one not yet reaped is not).
    static bool GroupHasLiveProcess(pid_t group);

private:
    void ReadLoop();
    void SendQueued();

    pid_t pid_ = -1;
    pid_t lastPid_ = -1;
    int socket_ = -1;
    std::string outgoing_;
    std::thread reader_;
    std::atomic<bool> disconnected_{false};
    std::mutex mutex_;
    std::vector<std::string> incoming_;
};

}  // namespace engine
