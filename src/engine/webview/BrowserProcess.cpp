/*
 * Runs a browser as a child process in its own group and exchanges null-terminated messages with
 * it over a socket pair. Start launches the child and a reader thread; ReadLoop splits incoming
 * bytes into messages, which TakeMessages collects under the mutex. Send and Flush work on an
 * outgoing buffer that has no lock, so they belong on one thread. Once a browser has started,
 * Start refuses another, even after Stop.
 */
#include "engine/webview/BrowserProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "engine/platform/ChildProcess.h"

namespace engine {
namespace {

void CloseFd(int& fd) {
    if (fd >= 0) {
        close(fd);
        // Reset to -1 so that a second call cannot close a number since given to another file.
        fd = -1;
    }
}

// Polls until no process of group `group` is left alive; false if some still are after `limit`.
bool WaitForGroupToEnd(pid_t group, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (BrowserProcess::GroupHasLiveProcess(group)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::string ErrnoText(int error) {
    return std::strerror(error);
}

}  // namespace

bool BrowserProcess::GroupHasLiveProcess(pid_t group) {
    // Signal 0 only tests for existence, and a negative pid names a whole group. Zero is refused
    // first, as kill would take it for the caller's own group.
    if (group <= 0 || kill(-group, 0) != 0) {
        return false;
    }
    DIR* proc = opendir("/proc");
    if (proc == nullptr) {
        // The group exists, but without /proc its dead cannot be told from its living, so it
        // counts as alive.
        return true;
    }
    bool alive = false;
    while (dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') {
            continue;
        }
        std::string path = std::string("/proc/") + entry->d_name + "/stat";
        FILE* file = std::fopen(path.c_str(), "r");
        // The process may have ended since its directory entry was read.
        if (file == nullptr) {
            continue;
        }
        char line[1024];
        size_t got = std::fread(line, 1, sizeof line - 1, file);
        std::fclose(file);
        line[got] = '\0';
        // "pid (name) state ppid pgrp ...": the name may hold spaces and parentheses, so read after the last
        // ')'.
        const char* close = std::strrchr(line, ')');
        char state = 0;
        int parentId = 0;
        int groupId = 0;
        // For "42 (a) b) S 1 40" this reads state S, parent 1 and group 40. Zombies (Z) and dead
        // entries (X) are passed over, though kill still finds a zombie.
        if (close != nullptr && std::sscanf(close + 1, " %c %d %d", &state, &parentId, &groupId) == 3 &&
            groupId == group && state != 'Z' && state != 'X') {
            alive = true;
            break;
        }
    }
    closedir(proc);
    return alive;
}

BrowserProcess::~BrowserProcess() {
    Stop(std::chrono::milliseconds(0));
}

bool BrowserProcess::Start(const Launch& launch, std::string& error) {
    if (pid_ > 0 || lastPid_ > 0) {
        error = "the browser process was already started";
        return false;
    }
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        error = "cannot make the browser pipe: " + ErrnoText(errno);
        return false;
    }
    int ours = pair[0];
    int theirs = pair[1];
    int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const char* outputName = launch.outputPath.empty() ? "/dev/null" : launch.outputPath.c_str();
    int output = open(outputName, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (input < 0 || output < 0) {
        error = "cannot prepare the browser's files: " + ErrnoText(errno);
        for (int* fd : {&ours, &theirs, &input, &output}) {
            CloseFd(*fd);
        }
        return false;
    }

    ChildProcess::Options child;
    child.program = launch.program;
    child.arguments = launch.arguments;
    child.environment = launch.environment;
    // A socket carries both directions, so the child gets the same end as descriptors 3 and 4.
    child.fds = {{0, input}, {1, output}, {2, output}, {3, theirs}, {4, theirs}};
    // Whatever else the game has open stays out of the browser.
    child.closeOtherFds = true;
    // With its own group, the browser and its helpers can be signalled together through the
    // negative pid.
    child.ownGroup = true;
    child.dieWithParent = true;
    std::string reason;
    pid_t pid = ChildProcess::Start(child, reason);
    // The parent must drop its copy of the child's end, or the reader would not see the stream end
    // when the browser exits.
    CloseFd(theirs);
    CloseFd(input);
    CloseFd(output);
    if (pid < 0) {
        CloseFd(ours);
        error = "cannot start " + launch.program + ": " + reason;
        return false;
    }

    pid_ = pid;
    lastPid_ = pid;
    socket_ = ours;
    // Started last, because ReadLoop uses socket_ without a lock.
    reader_ = std::thread([this] { ReadLoop(); });
    return true;
}

void BrowserProcess::ReadLoop() {
    // Carries an unfinished message from one read to the next: "ab", then "c", a null and "d",
    // gives "abc" and keeps "d".
    std::string partial;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t n = recv(socket_, buffer.data(), buffer.size(), 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the other end has closed or Stop has shut the socket down.
        if (n <= 0) {
            break;
        }
        size_t begin = 0;
        std::vector<std::string> complete;
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\0') {
                partial.append(buffer.data() + begin, i - begin);
                complete.push_back(std::move(partial));
                partial.clear();
                begin = i + 1;
            }
        }
        partial.append(buffer.data() + begin, n - begin);
        if (!complete.empty()) {
            std::lock_guard lock(mutex_);
            for (auto& m : complete) {
                incoming_.push_back(std::move(m));
            }
        }
    }
    disconnected_ = true;
}

void BrowserProcess::Send(std::string_view message) {
    if (socket_ < 0) {
        return;
    }
    // Appended behind bytes still waiting, so messages keep their order. The null marks the end,
    // so `message` must not contain one.
    outgoing_.append(message);
    outgoing_.push_back('\0');
    SendQueued();
}

void BrowserProcess::SendQueued() {
    size_t sent = 0;
    while (sent < outgoing_.size()) {
        // MSG_DONTWAIT keeps a full socket buffer from blocking the caller, and MSG_NOSIGNAL turns
        // a broken connection into an error instead of a SIGPIPE.
        ssize_t n =
            send(socket_, outgoing_.data() + sent, outgoing_.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The unsent rest, perhaps from the middle of a message, stays queued for the next
            // Send or Flush.
            break;
        } else {
            // The browser is gone; the reader thread reports it.
            sent = outgoing_.size();
        }
    }
    outgoing_.erase(0, sent);
}

bool BrowserProcess::Flush(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        SendQueued();
        if (outgoing_.empty() || socket_ < 0) {
            // True means the queue is empty, which includes bytes dropped after a broken
            // connection; it does not prove delivery.
            return outgoing_.empty();
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd p{socket_, POLLOUT, 0};
        // An early or interrupted return does no harm, since the loop sends again and works out
        // the time left.
        poll(&p, 1, static_cast<int>(left.count()));
    }
}

void BrowserProcess::TakeMessages(std::vector<std::string>& out) {
    std::lock_guard lock(mutex_);
    for (auto& m : incoming_) {
        out.push_back(std::move(m));
    }
    incoming_.clear();
}

void BrowserProcess::Stop(std::chrono::milliseconds grace) {
    if (pid_ > 0) {
        auto deadline = std::chrono::steady_clock::now() + grace;
        int status = 0;
        pid_t done = 0;
        for (;;) {
            // WNOHANG returns 0 while the browser still runs. With a grace of 0, as in the
            // destructor, a running browser is killed after the first check.
            done = waitpid(pid_, &status, WNOHANG);
            if (done != 0 && !(done < 0 && errno == EINTR)) {
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (done == 0) {
            kill(-pid_, SIGKILL);
            // The blocking wait reaps the killed browser, which would otherwise stay a zombie.
            while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
        }
        // The browser's helpers end with it; any still alive after a moment are killed. They carry its
        // group id, which cannot be handed to another process while one of them exists. Dead ones
        // waiting for the system to reap them do not count.
        if (!WaitForGroupToEnd(pid_, std::chrono::milliseconds(500))) {
            kill(-pid_, SIGKILL);
            WaitForGroupToEnd(pid_, std::chrono::milliseconds(1000));
        }
        pid_ = -1;
    }
    if (socket_ >= 0) {
        // The shutdown wakes a reader blocked in recv, so the join can finish. The descriptor is
        // closed only afterwards, or its number could be reused while the thread still reads from
        // it.
        shutdown(socket_, SHUT_RDWR);
    }
    if (reader_.joinable()) {
        reader_.join();
    }
    CloseFd(socket_);
    outgoing_.clear();
}

}  // namespace engine
