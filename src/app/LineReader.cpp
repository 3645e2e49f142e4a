#include "app/LineReader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace app {
namespace {

// Consumed bytes are moved out of the buffer once there are this many and they are most of it,
// so the moves cost no more than the reads.
constexpr size_t kCompactBytes = 64 * 1024;

}  // namespace

std::optional<std::string> LineReader::TakeLine() {
    size_t end = buffer_.find('\n', scanned_);
    if (end == std::string::npos) {
        scanned_ = buffer_.size();
        if (buffer_.size() - start_ > maxLineBytes_) {
            dropping_ = true;
            Consume(buffer_.size());
        }
        if (!ended_ || (start_ == buffer_.size() && !dropping_)) {
            return std::nullopt;
        }
        end = buffer_.size();  // the last line, without a line end
    }
    lastTooLong_ = dropping_ || end - start_ > maxLineBytes_;
    std::string line = lastTooLong_ ? std::string() : buffer_.substr(start_, end - start_);
    dropping_ = false;
    Consume(std::min(end + 1, buffer_.size()));
    return line;
}

void LineReader::Consume(size_t end) {
    start_ = end;
    scanned_ = std::max(scanned_, start_);
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = scanned_ = 0;
    } else if (start_ >= kCompactBytes && start_ * 2 >= buffer_.size()) {
        buffer_.erase(0, start_);
        scanned_ -= start_;
        start_ = 0;
    }
}

bool LineReader::Fill(int timeoutMs) {
    pollfd fd{fd_, POLLIN, 0};
    int ready = ::poll(&fd, 1, timeoutMs);
    if (ready <= 0) {
        return false;  // nothing within the wait, or a signal the caller should look at
    }
    char chunk[65536];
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
