#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ads/AdMediationSdk.h"
#include "engine/util/Random.h"

namespace stockroom {

// How the test ad network puts an ad on screen. The game's version draws a full-screen overlay
// above every window; without one (unit tests) the ad is only state, closed through Close().
class AdOverlay {
public:
    virtual ~AdOverlay() = default;
    // `onClose` is what the overlay's close button calls.
    virtual void Open(const std::string& format, float countdown, std::function<void()> onClose) = 0;
    virtual void SetRemaining(float seconds) = 0;
    virtual void Dismiss() = 0;
};

// A local stand-in for the mediation SDK: ads load after a latency with a fill rate, show for a
// countdown, and grant the reward only when the countdown completed before the player closed it.
class TestAdNetwork : public AdMediationSdk {
public:
    struct Settings {
        float fillRate = 1.0f;
        float loadLatency = 1.0f;
        float countdown = 5.0f;
        float initLatency = 0.2f;
    };

    // The random stream the game seeds the network from: fills and revenues follow the run seed.
    static constexpr const char* kRandomStream = "ads.network";

    explicit TestAdNetwork(Settings settings, uint64_t seed = 1);
    ~TestAdNetwork() override;

    void SetOverlay(std::unique_ptr<AdOverlay> overlay) { overlay_ = std::move(overlay); }

    void SetSdkKey(const std::string& key) override;
    void Initialize() override;
    void LoadRewardedAd(const std::string& unitId) override;
    bool IsRewardedAdReady(const std::string& unitId) override;
    void ShowRewardedAd(const std::string& unitId, const std::string& placement,
                        const std::string& customData) override;
    void LoadInterstitial(const std::string& unitId) override;
    bool IsInterstitialReady(const std::string& unitId) override;
    void ShowInterstitial(const std::string& unitId, const std::string& placement,
                          const std::string& customData) override;

    // The player closes the ad on screen.
    void Close();
    bool IsShowing() const { return showing_.active; }
    bool IsShowingRewarded() const { return showing_.active && showing_.rewarded; }
    float RemainingCountdown() const { return showing_.remaining; }

private:
    struct Slot {
        std::string unitId;
        bool loading = false;
        bool loaded = false;
        float loadRemaining = 0;
    };
    struct Showing {
        bool active = false;
        bool rewarded = false;
        float remaining = 0;
        AdInfo info;
    };

    void Tick(float dt);
    void StartLoad(Slot& slot);
    void FinishLoad(Slot& slot, AdEvents& events, const char* format);
    void Show(Slot& slot, AdEvents& events, bool rewarded, const std::string& unitId,
              const std::string& placement);
    AdInfo MakeInfo(const std::string& unitId, const char* format, const std::string& placement);

    Settings settings_;
    engine::Random random_;
    std::unique_ptr<AdOverlay> overlay_;
    Slot rewardedSlot_;
    Slot interstitialSlot_;
    Showing showing_;
    bool keySet_ = false;
    float initRemaining_ = -1;
    int hook_ = 0;
};

}  // namespace stockroom
