#pragma once

#include <optional>
#include <string>

namespace app {

// Reads lines from a file descriptor (the automation channel on standard input) with a buffer of
// its own, so a caller can ask whether a whole line is there without blocking. Polling the
// descriptor under a buffered stream would miss lines the stream has already read ahead: commands
// that arrive together would then wait for the next one.
class LineReader {
public:
    // `fd` stays owned by the caller.
    explicit LineReader(int fd) : fd_(fd) {}

    // The next line without its line end, when a whole one has arrived; never waits. A last line
    // without a line end is handed out once the input has ended. Null when there is none (yet).
    std::optional<std::string> TryNext() { return Read(0); }
    // The same, waiting for input as long as it takes; null once the input has ended, or when a
    // signal interrupted the wait.
    std::optional<std::string> Next() { return Read(-1); }
    // True once the input has ended and every line of it has been handed out.
    bool finished() const { return ended_ && buffer_.empty(); }

private:
    std::optional<std::string> Read(int timeoutMs);
    std::optional<std::string> TakeLine();
    // Reads what is there; false when nothing came within the wait.
    bool Fill(int timeoutMs);

    int fd_;
    std::string buffer_;
    bool ended_ = false;
};

}  // namespace app
