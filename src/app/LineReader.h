#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace app {

// Reads lines from a file descriptor (the automation channel on standard input) with a buffer of
// its own, so a caller can ask whether a whole line is there without blocking. Polling the
// descriptor under a buffered stream would miss lines the stream has already read ahead: commands
// that arrive together would then wait for the next one. Each byte is looked at once, and a line
// longer than the limit is dropped as it arrives rather than kept.
class LineReader {
public:
    // The longest line handed out, in bytes (without its line end).
    static constexpr size_t kMaxLineBytes = 1 << 20;

    // `fd` stays owned by the caller.
    explicit LineReader(int fd, size_t maxLineBytes = kMaxLineBytes) : fd_(fd), maxLineBytes_(maxLineBytes) {}

    // The next line without its line end, when a whole one has arrived; never waits. A last line
    // without a line end is handed out once the input has ended. Null when there is none (yet).
    std::optional<std::string> TryNext() { return Read(0); }
    // The same, waiting for input as long as it takes; null once the input has ended, or when a
    // signal interrupted the wait.
    std::optional<std::string> Next() { return Read(-1); }
    // True when the line last handed out was longer than the limit: it came out empty.
    bool lastLineTooLong() const { return lastTooLong_; }
    // True once the input has ended and every line of it has been handed out.
    bool finished() const { return ended_ && start_ == buffer_.size() && !dropping_; }

private:
    std::optional<std::string> Read(int timeoutMs);
    std::optional<std::string> TakeLine();
    // Consumes the buffer up to `end`.
    void Consume(size_t end);
    // Reads what is there; false when nothing came within the wait.
    bool Fill(int timeoutMs);

    int fd_;
    size_t maxLineBytes_;
    // Unread bytes start at start_; no line end lies in [start_, scanned_).
    std::string buffer_;
    size_t start_ = 0;
    size_t scanned_ = 0;
    // Inside a line too long to keep: its bytes are dropped up to its end.
    bool dropping_ = false;
    bool lastTooLong_ = false;
    bool ended_ = false;
};

}  // namespace app
