#pragma once

#include <string>

#include "ads/AdInfo.h"

namespace stockroom {

// One paid impression as the ad-revenue SDK tracks it.
struct AdRevenueRecord {
    std::string attributionPlatform;
    std::string attributionUserId;
    AdInfo adInfo;
};

class AdRevenueSdk {
public:
    virtual ~AdRevenueSdk() = default;
    virtual void Track(const AdRevenueRecord& record) = 0;
};

}  // namespace stockroom
