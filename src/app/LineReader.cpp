#include "app/LineReader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace app {

std::optional<std::string> LineReader::TakeLine() {
    size_t end = buffer_.find('\n');
    if (end == std::string::npos) {
        if (!ended_ || buffer_.empty()) {
            return std::nullopt;
        }
        end = buffer_.size();
    }
    std::string line = buffer_.substr(0, end);
    buffer_.erase(0, end + 1);
    return line;
}

bool LineReader::Fill(int timeoutMs) {
    pollfd fd{fd_, POLLIN, 0};
    int ready = ::poll(&fd, 1, timeoutMs);
    if (ready <= 0) {
        return false;  // nothing within the wait, or a signal the caller should look at
    }
    char chunk[4096];
    ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n > 0) {
        buffer_.append(chunk, static_cast<size_t>(n));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        ended_ = true;  // end of input, or an error that more reading would only repeat
    }
    return true;
}

std::optional<std::string> LineReader::Read(int timeoutMs) {
    while (true) {
        if (auto line = TakeLine()) {
            return line;
        }
        if (ended_ || !Fill(timeoutMs)) {
            return std::nullopt;
        }
    }
}

}  // namespace app
