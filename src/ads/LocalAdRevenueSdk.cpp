/*
 * Writes each paid impression as one line through EventsFile, flattening the ad's details into the
 * record.
 */
#include "ads/LocalAdRevenueSdk.h"

#include <nlohmann/json.hpp>

#include "ads/EventsFile.h"

namespace stockroom {

void LocalAdRevenueSdk::Track(const AdRevenueRecord& record) {
    const AdInfo& ad = record.adInfo;
    // The placement is not written. The revenue stays a JSON number here, whereas MaxControl sends
    // it to attribution as text.
    EventsFile::Append({{"sdk", "adrevenue"},
                        {"call", "track"},
                        {"platform", record.attributionPlatform},
                        {"attributionUserId", record.attributionUserId},
                        {"adUnitId", ad.adUnitId},
                        {"format", ad.format},
                        {"network", ad.networkName},
                        {"revenue", ad.revenue},
                        {"precision", ad.revenuePrecision}});
}

}  // namespace stockroom
