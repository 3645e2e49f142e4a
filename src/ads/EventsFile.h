#pragma once

#include <filesystem>

#include <nlohmann/json_fwd.hpp>

namespace stockroom {

// The local SDKs' record of every call: one JSON object per line in events.jsonl in the data
// directory, so a tester can see what would have gone out.
class EventsFile {
public:
    static void SetPath(const std::filesystem::path& path);
    static const std::filesystem::path& Path();
    // Appends one line; without a path (unit tests) the line is dropped.
    static void Append(const nlohmann::ordered_json& line);
};

}  // namespace stockroom
