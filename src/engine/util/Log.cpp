/*
 * Sends log lines to standard error and to the registered sinks. The level methods end in Write,
 * which reads the one process-wide LogState that AddSink, RemoveSink and SetStderrEnabled change.
 * CapturingLogSink uses the same calls: its constructor registers a sink that stores lines, and
 * its destructor takes it out again.
 */
#include "engine/util/Log.h"

#include <cstdio>
#include <map>

namespace engine {
namespace {

struct LogState {
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    // A count and not a flag, so quiet captures can nest: two raise it to 2, and standard error
    // returns when both are gone.
    int quietCount = 0;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Exception:
            return "exception";
    }
    return "?";
}

std::string Log::Shortened(std::string_view text, size_t keep) {
    if (text.size() <= keep) {
        return std::string(text);
    }
    size_t cut = keep;
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back to its first byte:
    // "a€" (4 bytes) with keep 2 is cut after "a".
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;  // not inside a UTF-8 sequence
    }
    return std::string(text.substr(0, cut)) + "… (" + std::to_string(text.size()) + " bytes)";
}

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}
void Log::Exception(std::string_view message) {
    Write(LogLevel::Exception, message);
}
void Log::Exception(const std::exception& error) {
    Write(LogLevel::Exception, error.what());
}

void Log::Exception(const std::exception_ptr& error) {
    try {
        // Rethrown to reach the exception's type and message; `error` must not be null, which
        // rethrow_exception leaves undefined.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Exception(e);
    } catch (...) {
        Exception(std::string_view("unknown exception"));
    }
}

int Log::AddSink(Sink sink) {
    auto& state = State();
    // Ids only grow, so the map calls sinks in the order they were added.
    int id = state.nextId++;
    state.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    State().sinks.erase(id);
}

void Log::SetStderrEnabled(bool enabled) {
    State().quietCount += enabled ? -1 : 1;
}

void Log::Write(LogLevel level, std::string_view message) {
    auto& state = State();
    if (state.quietCount <= 0) {
        // The precision bounds the print, since a string_view need not end in a null.
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()),
                     message.data());
    }
    // A sink may remove itself while being called; walk a copy.
    auto sinks = state.sinks;
    // Because of the copy, a sink removed by an earlier one still gets this line, and one added
    // meanwhile starts with the next.
    for (auto& [id, sink] : sinks) {
        sink(level, message);
    }
}

CapturingLogSink::CapturingLogSink(bool quiet) : quiet_(quiet) {
    // The sink captures `this`, so the object must stay at its address until the destructor
    // removes the sink.
    id_ = Log::AddSink([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
    });
    if (quiet_) {
        Log::SetStderrEnabled(false);
    }
}

CapturingLogSink::~CapturingLogSink() {
    Log::RemoveSink(id_);
    if (quiet_) {
        Log::SetStderrEnabled(true);
    }
}

int CapturingLogSink::Count(LogLevel level) const {
    int n = 0;
    for (auto& line : lines_) {
        n += line.level == level ? 1 : 0;
    }
    return n;
}

bool CapturingLogSink::Contains(std::string_view fragment) const {
    for (auto& line : lines_) {
        if (line.text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace engine
