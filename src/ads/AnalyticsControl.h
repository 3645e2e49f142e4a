#pragma once

#include <map>
#include <optional>
#include <string>

namespace stockroom {

// What every screen uses to count analytics events.
class AnalyticsControl {
public:
    static void Init();
    static void Event(const std::string& eventId);
    static void Event(const std::string& eventId, const std::string& label);
    static void Event(const std::string& eventId, const std::map<std::string, std::string>& attributes);
    // "LEVEL_CARD" labelled "LEVEL_{level}{label}"; nothing without a level (no board on screen:
    // GameControl::LevelInPlay gives it).
    static void WindowExhibit(std::optional<int> level, const std::string& label);
};

}  // namespace stockroom
