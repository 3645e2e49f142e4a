/*
 * Keeps one set of four SDKs in the current EngineContext and lends them out by reference. Install
 * and Uninstall replace the whole set and destroy the previous SDKs, so a reference from a getter
 * must not be kept across either call.
 */
#include "ads/Sdks.h"

#include <stdexcept>

#include "engine/util/EngineContext.h"

namespace stockroom {
namespace {

struct Installed {
    std::unique_ptr<AdMediationSdk> ads;
    std::unique_ptr<AttributionSdk> attribution;
    std::unique_ptr<AnalyticsSdk> analytics;
    std::unique_ptr<AdRevenueSdk> revenue;
};

// Installed for the run, so they go with its world, before its store closes.
Installed& The() {
    return engine::EngineContext::Current().Slot<Installed>();
}

// The second argument only completes the message: Ads() with nothing installed throws "no ad
// mediation SDK is installed".
template <class T>
T& Required(const std::unique_ptr<T>& sdk, const char* what) {
    if (!sdk) {
        throw std::logic_error(std::string("no ") + what + " SDK is installed");
    }
    return *sdk;
}

}  // namespace

AdMediationSdk& Sdks::Ads() {
    return Required(The().ads, "ad mediation");
}
AttributionSdk& Sdks::Attribution() {
    return Required(The().attribution, "attribution");
}
AnalyticsSdk& Sdks::Analytics() {
    return Required(The().analytics, "analytics");
}
AdRevenueSdk& Sdks::Revenue() {
    return Required(The().revenue, "ad revenue");
}

void Sdks::Install(std::unique_ptr<AdMediationSdk> ads, std::unique_ptr<AttributionSdk> attribution,
                   std::unique_ptr<AnalyticsSdk> analytics, std::unique_ptr<AdRevenueSdk> revenue) {
    // A null argument is accepted here and shows up only when its getter is called.
    The() = Installed{std::move(ads), std::move(attribution), std::move(analytics), std::move(revenue)};
}

void Sdks::Uninstall() {
    The() = Installed{};
}

}  // namespace stockroom
