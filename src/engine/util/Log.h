#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

const char* LogLevelName(LogLevel level);

// The engine log: every line goes to standard error and to each registered sink.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    // The exception log: failures caught by the engine or the game that end one operation only.
    static void Exception(std::string_view message);
    static void Exception(const std::exception& error);
    static void Exception(const std::exception_ptr& error);

    // `text` itself, or when longer than `keep` bytes its start (cut between characters) followed
    // by "… (N bytes)": what goes into a log line from outside the game.
    static std::string Shortened(std::string_view text, size_t keep = 1024);

    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Tests silence standard error while they capture.
    static void SetStderrEnabled(bool enabled);

private:
    static void Write(LogLevel level, std::string_view message);
};

// Collects every line logged while it lives; tests assert on what was written.
class CapturingLogSink {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    explicit CapturingLogSink(bool quiet = true);
    ~CapturingLogSink();
    CapturingLogSink(const CapturingLogSink&) = delete;
    CapturingLogSink& operator=(const CapturingLogSink&) = delete;

    const std::vector<Line>& Lines() const { return lines_; }
    int Count(LogLevel level) const;
    bool Contains(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    int id_;
    bool quiet_;
};

}  // namespace engine
