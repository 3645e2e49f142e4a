/*
 * Runs the life cycle of both ad kinds. Start sets up analytics and the mediation SDK, whose
 * onInitialized then wires the event handlers and requests the first loads. From there the
 * handlers keep the cycle going: a failed load is retried after a growing delay, and a closed ad
 * or a failed show requests the next one. ShowRewardedAd does not check readiness itself, so
 * callers ask OnRewardedReady first, while ShowInterstitial does its own check.
 */
#include "ads/MaxControl.h"

#include <cmath>

#include "ads/AnalyticsControl.h"
#include "ads/BuildSettings.h"
#include "ads/Sdks.h"
#include "engine/core/GameObject.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/util/Log.h"
#include "engine/util/NumberText.h"
#include "services/HintExpand.h"

namespace stockroom {

engine::Ref<MaxControl> MaxControl::Instance;

ENGINE_REGISTER_CLASS(MaxControl, "stockroom.MaxControl") {}

MaxControl::MaxControl()
    : MaxKey(settings::kMaxKey),
      RewardedAdUnitId(settings::kRewardedAdUnitId),
      InterstitialAdUnitId(settings::kInterstitialAdUnitId) {}

void MaxControl::Awake() {
    Instance = this;
    gameObject()->SetDontDestroyOnLoad(true);
}

void MaxControl::OnDestroy() {
    // When a later MaxControl has taken over Instance in its Awake, destroying the earlier one
    // must not clear it.
    if (Instance.Get() == this) {
        Instance = nullptr;
    }
}

void MaxControl::Start() {
    // Analytics first, so it runs even when the ad SDK never reports that it is ready.
    AnalyticsControl::Init();
    auto& sdk = Sdks::Ads();
    engine::Ref<MaxControl> self(this);
    // Set before Initialize so the report cannot be missed. Sdks owns the SDK, which may outlive
    // this component, so the handlers capture a Ref and test it before use.
    sdk.onInitialized = [self] {
        if (self) {
            self->InitializeInterstitialAds();
            self->InitializeRewardedAds();
        }
    };
    sdk.SetSdkKey(MaxKey);
    sdk.Initialize();
}

// The delay doubles with each failure in a row and stops growing at the sixth: attempt 1 gives 2,
// attempt 3 gives 8, attempt 6 and later give 64.
float MaxControl::BackOff(int attempt) {
    return std::pow(2.0f, static_cast<float>(std::min(6, attempt)));
}

void MaxControl::InitializeRewardedAds() {
    auto& events = Sdks::Ads().rewarded;
    engine::Ref<MaxControl> self(this);
    events.onLoaded = [self](const std::string&, const AdInfo&) {
        if (self) {
            // A successful load ends the run of failures, so the next failure waits 2 again.
            self->retryAttempt_ = 0;
        }
    };
    events.onLoadFailed = [self](const std::string&, const std::string&) {
        if (self) {
            ++self->retryAttempt_;
            self->Invoke("LoadRewardedAd", BackOff(self->retryAttempt_), [self] { self->LoadRewardedAd(); });
        }
    };
    events.onDisplayed = nullptr;
    events.onDisplayFailed = [self](const std::string&, const std::string&, const AdInfo&) {
        if (self) {
            self->LoadRewardedAd();
        }
    };
    events.onClicked = [self](const std::string&, const AdInfo&) {
        if (self) {
            self->LoadRewardedAd();
        }
    };
    events.onRewardReceived = [self](const std::string&, const AdInfo&) {
        if (self && self->rewardedResult_) {
            // The copy is what runs, because the action may call ShowRewardedAd, which overwrites
            // rewardedResult_ while the action is still executing.
            auto action = self->rewardedResult_;  // stays stored until the next show replaces it
            action();
        }
    };
    events.onHidden = [self](const std::string&, const AdInfo&) {
        if (self) {
            self->Invoke("LoadRewardedAd", 1.0f, [self] { self->LoadRewardedAd(); });
        }
    };
    events.onRevenuePaid = [self](const std::string&, const AdInfo& info) {
        if (self) {
            self->UploadIncome(info);
        }
    };
    LoadRewardedAd();
}

void MaxControl::InitializeInterstitialAds() {
    auto& events = Sdks::Ads().interstitial;
    engine::Ref<MaxControl> self(this);
    events.onLoaded = [self](const std::string&, const AdInfo&) {
        if (self) {
            self->retryAttempt2_ = 0;
        }
    };
    events.onLoadFailed = [self](const std::string&, const std::string&) {
        if (self) {
            ++self->retryAttempt2_;
            self->Invoke("LoadInterstitial", BackOff(self->retryAttempt2_),
                         [self] { self->LoadInterstitial(); });
        }
    };
    events.onDisplayed = nullptr;
    events.onClicked = nullptr;
    // Takes whatever arguments it is given, so the same lambda fits onDisplayFailed with three and
    // onHidden with two.
    auto reload = [self](auto&&...) {
        if (self) {
            self->LoadInterstitial();
        }
    };
    events.onDisplayFailed = reload;
    events.onHidden = reload;
    events.onRevenuePaid = [self](const std::string&, const AdInfo& info) {
        if (self) {
            self->UploadIncome(info);
        }
    };
    LoadInterstitial();
}

void MaxControl::LoadRewardedAd() {
    Sdks::Ads().LoadRewardedAd(RewardedAdUnitId);
}

void MaxControl::LoadInterstitial() {
    Sdks::Ads().LoadInterstitial(InterstitialAdUnitId);
}

// A false answer also shows the hint when a HintExpand exists, so this suits a player's tap and
// not polling.
bool MaxControl::OnRewardedReady() {
    bool ready = Sdks::Ads().IsRewardedAdReady(RewardedAdUnitId);
    if (!ready && HintExpand::instance) {
        HintExpand::instance->SHint(kNotReadyHint);
    }
    return ready;
}

void MaxControl::ShowRewardedAd(std::function<void()> callback) {
    // Stored before the show, since onRewardReceived reads it; an empty callback means the reward
    // triggers nothing.
    rewardedResult_ = std::move(callback);
    Sdks::Ads().ShowRewardedAd(RewardedAdUnitId, "", "");
}

void MaxControl::ShowInterstitial() {
    if (!Sdks::Ads().IsInterstitialReady(InterstitialAdUnitId)) {
        engine::Log::Info("Interstitial Not Ready");
        return;
    }
    // Reset only when an ad is really shown. If none was ready, interval_ stays above 3 and the
    // next AdState tries again.
    interval_ = 0;
    Sdks::Ads().ShowInterstitial(InterstitialAdUnitId, "", "");
}

// Calls one to three only count; the fourth brings interval_ to 4 and tries to show an
// interstitial, after which the count restarts from 0.
void MaxControl::AdState() {
    ++interval_;
    if (interval_ > 3) {
        ShowInterstitial();
    }
}

std::string MaxControl::RevenueText(double revenue) {
    std::string text = engine::NumberText::Shortest(revenue);
    return text.empty() ? "0" : text;
}

// Both ad kinds report here. The impression goes to the revenue SDK under the attribution
// platform's name and user id, then to attribution as an event, with revenue as text because event
// values are strings.
void MaxControl::UploadIncome(const AdInfo& adInfo) {
    auto& attribution = Sdks::Attribution();
    std::string userId = attribution.GetAttributionUserId();
    Sdks::Revenue().Track(AdRevenueRecord{attribution.PlatformName(), userId, adInfo});
    engine::Log::Info("Interstitial revenue paid: " + userId);
    attribution.SendEvent("af_ad_revenue_custom",
                          {{"af_currency", "USD"}, {"af_revenue", RevenueText(adInfo.revenue)}});
}

}  // namespace stockroom
