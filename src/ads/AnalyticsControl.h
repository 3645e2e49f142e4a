#pragma once

#include <map>
#include <string>

namespace stockroom {

// What every screen uses to count analytics events.
class AnalyticsControl {
public:
    static void Init();
    static void Event(const std::string& eventId);
    static void Event(const std::string& eventId, const std::string& label);
    static void Event(const std::string& eventId, const std::map<std::string, std::string>& attributes);
    // While a board is on screen: "LEVEL_CARD" labelled "LEVEL_{level}{label}".
    static void WindowExhibit(const std::string& label);
};

}  // namespace stockroom
