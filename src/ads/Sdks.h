#pragma once

#include <memory>

#include "ads/AdMediationSdk.h"
#include "ads/AdRevenueSdk.h"
#include "ads/AnalyticsSdk.h"
#include "ads/AttributionSdk.h"

namespace stockroom {

// The outside SDKs in use. The app installs the local implementations at start-up; tests install
// recording fakes. Each getter throws when nothing was installed, so a missing set-up is loud.
class Sdks {
public:
    static AdMediationSdk& Ads();
    static AttributionSdk& Attribution();
    static AnalyticsSdk& Analytics();
    static AdRevenueSdk& Revenue();

    static void Install(std::unique_ptr<AdMediationSdk> ads, std::unique_ptr<AttributionSdk> attribution,
                        std::unique_ptr<AnalyticsSdk> analytics, std::unique_ptr<AdRevenueSdk> revenue);
    static void Uninstall();
};

}  // namespace stockroom
