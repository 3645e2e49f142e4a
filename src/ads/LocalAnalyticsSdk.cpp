/*
 * Records analytics calls as JSON lines through EventsFile instead of sending them. The event
 * overloads share the same "sdk", "call" and "eventId" keys, so a reader tells them apart by
 * whether "label" or "attributes" is present.
 */
#include "ads/LocalAnalyticsSdk.h"

#include <nlohmann/json.hpp>

#include "ads/EventsFile.h"

namespace stockroom {

void LocalAnalyticsSdk::Init(const std::string& appKey, const std::string& channel) {
    // The key identifies the app, it is no secret; still, only its length is recorded.
    EventsFile::Append(
        {{"sdk", "analytics"}, {"call", "init"}, {"appKeyLength", appKey.size()}, {"channel", channel}});
}

void LocalAnalyticsSdk::Event(const std::string& eventId) {
    EventsFile::Append({{"sdk", "analytics"}, {"call", "event"}, {"eventId", eventId}});
}

void LocalAnalyticsSdk::Event(const std::string& eventId, const std::string& label) {
    // An empty label is still written as a key, unlike an event sent without one.
    EventsFile::Append({{"sdk", "analytics"}, {"call", "event"}, {"eventId", eventId}, {"label", label}});
}

void LocalAnalyticsSdk::Event(const std::string& eventId,
                              const std::map<std::string, std::string>& attributes) {
    // The map becomes a nested object, so its keys cannot clash with the outer ones.
    EventsFile::Append(
        {{"sdk", "analytics"}, {"call", "event"}, {"eventId", eventId}, {"attributes", attributes}});
}

}  // namespace stockroom
