/*
 * Passes analytics calls on to the SDK that Sdks holds at that moment, so a call that gets that
 * far throws when none is installed.
 */
#include "ads/AnalyticsControl.h"

#include "ads/BuildSettings.h"
#include "ads/Sdks.h"
#include "engine/util/Log.h"

namespace stockroom {

void AnalyticsControl::Init() {
    Sdks::Analytics().Init(settings::kAnalyticsAppKey, settings::kAnalyticsChannel);
}

void AnalyticsControl::Event(const std::string& eventId) {
    Sdks::Analytics().Event(eventId);
}

void AnalyticsControl::Event(const std::string& eventId, const std::string& label) {
    engine::Log::Info("UM Event eventId:" + eventId + " label:" + label);
    Sdks::Analytics().Event(eventId, label);
}

void AnalyticsControl::Event(const std::string& eventId,
                             const std::map<std::string, std::string>& attributes) {
    Sdks::Analytics().Event(eventId, attributes);
}

void AnalyticsControl::WindowExhibit(std::optional<int> level, const std::string& label) {
    if (!level) {
        return;
    }
    // The label is joined without a separator, so one has to come with it: level 12 and "_WIN"
    // give "LEVEL_12_WIN".
    Event("LEVEL_CARD", "LEVEL_" + std::to_string(*level) + label);
}

}  // namespace stockroom
