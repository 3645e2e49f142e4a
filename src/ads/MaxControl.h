#pragma once

#include <functional>
#include <string>

#include "ads/AdInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/serial/Reflect.h"

namespace stockroom {

// The app's one ad controller: starts analytics and the mediation SDK, keeps a rewarded and an
// interstitial ad loaded with back-off, runs reward actions and reports paid impressions.
class MaxControl : public engine::Behaviour {
    ENGINE_CLASS(MaxControl, engine::Behaviour)
public:
    static engine::Ref<MaxControl> Instance;
    static constexpr const char* kNotReadyHint = "The ad is not ready yet, please try again later";

    std::string MaxKey;
    std::string RewardedAdUnitId;
    std::string InterstitialAdUnitId;

    MaxControl();
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    bool OnRewardedReady();
    void ShowRewardedAd(std::function<void()> callback);
    void ShowInterstitial();
    void AdState();
    void LoadRewardedAd();
    void LoadInterstitial();
    void UploadIncome(const AdInfo& adInfo);

    int interval() const { return interval_; }
    int retryAttempt() const { return retryAttempt_; }
    int retryAttempt2() const { return retryAttempt2_; }
    // The locale-independent text of a revenue: decimal point, shortest digits that read back.
    static std::string RevenueText(double revenue);

private:
    void InitializeRewardedAds();
    void InitializeInterstitialAds();
    static float BackOff(int attempt);

    int interval_ = 0;
    std::function<void()> rewardedResult_;
    int retryAttempt_ = 0;
    int retryAttempt2_ = 0;
};

}  // namespace stockroom
