/*
 * Writes JSON lines to a file whose path lives in the current EngineContext. Each append stamps
 * the line with the wall-clock time and opens the file anew, so no handle is held between calls.
 */
#include "ads/EventsFile.h"

#include <chrono>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/util/EngineContext.h"
#include "engine/util/Log.h"

namespace stockroom {
namespace {

struct EventsPath {
    std::filesystem::path path;
};

// The run's, under its data directory: a later world starts with none until it is set.
std::filesystem::path& ThePath() {
    return engine::EngineContext::Current().Slot<EventsPath>().path;
}

}  // namespace

void EventsFile::SetPath(const std::filesystem::path& path) {
    ThePath() = path;
}

const std::filesystem::path& EventsFile::Path() {
    return ThePath();
}

void EventsFile::Append(const nlohmann::ordered_json& line) {
    if (ThePath().empty()) {
        return;
    }
    nlohmann::ordered_json stamped;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    stamped["timeMs"] = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    // The line must be an object, or update throws. ordered_json keeps insertion order, so timeMs
    // comes first.
    stamped.update(line);
    std::ofstream out(ThePath(), std::ios::app | std::ios::binary);
    out << stamped.dump() << '\n';
    if (!out) {
        engine::Log::Error("cannot append to " + ThePath().string());
    }
}

}  // namespace stockroom
