/*
 * Implements the four SDK interfaces with in-memory fakes whose state is public, so a test can
 * read what was called and set what is answered. Calls go in as strings, pairs or records in the
 * order they were made, and nothing is sent out. No event fires by itself: a test does that
 * through the listener that the attribution fake keeps.
 */
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdMediationSdk.h"
#include "ads/AdRevenueSdk.h"
#include "ads/AnalyticsSdk.h"
#include "ads/AttributionSdk.h"

namespace stockroom {

// Recording stand-ins for the outside SDKs, for tests: they remember every call, and the test
// plays the SDK's side by firing its events and setting what it reports.
class FakeAdMediationSdk : public AdMediationSdk {
public:
    void SetSdkKey(const std::string& key) override { calls.push_back("key:" + key); }
    void Initialize() override { calls.push_back("initialize"); }
    void LoadRewardedAd(const std::string& unitId) override { calls.push_back("loadRewarded:" + unitId); }
    // Answers from the flag for any unit id; neither loading nor showing an ad changes it, so the
    // test sets it by hand.
    bool IsRewardedAdReady(const std::string&) override { return rewardedReady; }
    void ShowRewardedAd(const std::string& unitId, const std::string&, const std::string&) override {
        calls.push_back("showRewarded:" + unitId);
    }
    void LoadInterstitial(const std::string& unitId) override {
        calls.push_back("loadInterstitial:" + unitId);
    }
    bool IsInterstitialReady(const std::string&) override { return interstitialReady; }
    void ShowInterstitial(const std::string& unitId, const std::string&, const std::string&) override {
        calls.push_back("showInterstitial:" + unitId);
    }

    // Counts by prefix, as rfind from position 0 matches at the start alone. "loadRewarded" counts
    // loads of every unit, "loadRewarded:a" those of units whose id begins with "a".
    int Count(const std::string& call) const {
        int n = 0;
        for (auto& c : calls) {
            n += c.rfind(call, 0) == 0 ? 1 : 0;
        }
        return n;
    }

    std::vector<std::string> calls;
    bool rewardedReady = false;
    bool interstitialReady = false;
};

class FakeAttributionSdk : public AttributionSdk {
public:
    void InitSdk(const std::string& key, const std::string&, ConversionListener* l) override {
        devKey = key;
        listener = l;
    }
    void SetCustomerUserId(const std::string& id) override { customerUserId = id; }
    void Start() override { started = true; }
    // Forgets the listener only if it is the registered one, so an old listener going away does
    // not unhook a newer one.
    void ForgetListener(ConversionListener* l) override {
        if (listener == l) {
            listener = nullptr;
        }
    }
    // Ignores its input and returns the map the test prepared.
    std::map<std::string, std::string> ConversionDataToMap(const std::string&) override {
        return conversionMap;
    }
    std::string GetAttributionUserId() override { return "attribution-user"; }
    void SendEvent(const std::string& name, const std::map<std::string, std::string>& values) override {
        events.emplace_back(name, values);
    }
    std::string PlatformName() const override { return "fake-attribution"; }

    std::string devKey;
    // Not owned; null before InitSdk and after ForgetListener, so check it before firing an event
    // through it.
    ConversionListener* listener = nullptr;
    std::string customerUserId;
    bool started = false;
    std::map<std::string, std::string> conversionMap;
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;
};

class FakeAnalyticsSdk : public AnalyticsSdk {
public:
    void Init(const std::string& key, const std::string& ch) override {
        appKey = key;
        channel = ch;
    }
    // Stored with an empty label, which makes it look the same as a labelled event whose label is
    // empty.
    void Event(const std::string& eventId) override { events.emplace_back(eventId, ""); }
    void Event(const std::string& eventId, const std::string& label) override {
        events.emplace_back(eventId, label);
    }
    void Event(const std::string& eventId, const std::map<std::string, std::string>&) override {
        // A fixed marker replaces the attributes, so tests can see that some were passed but not
        // their values.
        events.emplace_back(eventId, "{attributes}");
    }

    std::string appKey;
    std::string channel;
    std::vector<std::pair<std::string, std::string>> events;
};

class FakeAdRevenueSdk : public AdRevenueSdk {
public:
    // Keeps a copy, so the record stays readable after the caller's own is gone.
    void Track(const AdRevenueRecord& record) override { records.push_back(record); }
    std::vector<AdRevenueRecord> records;
};

}  // namespace stockroom
