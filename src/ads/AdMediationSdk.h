#pragma once

#include <functional>
#include <string>

#include "ads/AdInfo.h"

namespace stockroom {

// The events of one ad kind, as the mediation SDK delivers them (on the main thread).
struct AdEvents {
    std::function<void(const std::string& unitId, const AdInfo&)> onLoaded;
    std::function<void(const std::string& unitId, const std::string& error)> onLoadFailed;
    std::function<void(const std::string& unitId, const AdInfo&)> onDisplayed;
    std::function<void(const std::string& unitId, const std::string& error, const AdInfo&)> onDisplayFailed;
    std::function<void(const std::string& unitId, const AdInfo&)> onClicked;
    std::function<void(const std::string& unitId, const AdInfo&)> onHidden;
    std::function<void(const std::string& unitId, const AdInfo&)> onRevenuePaid;
    std::function<void(const std::string& unitId, const AdInfo&)> onRewardReceived;  // rewarded only
};

// The ad mediation SDK: initialise with a key, load, ask ready, show, ad events.
class AdMediationSdk {
public:
    virtual ~AdMediationSdk() = default;

    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void Initialize() = 0;
    std::function<void()> onInitialized;

    virtual void LoadRewardedAd(const std::string& unitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& unitId) = 0;
    virtual void ShowRewardedAd(const std::string& unitId, const std::string& placement,
                                const std::string& customData) = 0;
    virtual void LoadInterstitial(const std::string& unitId) = 0;
    virtual bool IsInterstitialReady(const std::string& unitId) = 0;
    virtual void ShowInterstitial(const std::string& unitId, const std::string& placement,
                                  const std::string& customData) = 0;

    AdEvents rewarded;
    AdEvents interstitial;
};

}  // namespace stockroom
