#pragma once

#include "ads/AttributionSdk.h"

namespace stockroom {

// Attribution that stays on the machine: calls go to events.jsonl, and starting delivers a locally
// made organic conversion report to the listener on the next frame, as a real SDK would later.
class LocalAttributionSdk : public AttributionSdk {
public:
    ~LocalAttributionSdk() override;
    void InitSdk(const std::string& devKey, const std::string& iosAppId,
                 ConversionListener* listener) override;
    void SetCustomerUserId(const std::string& id) override;
    void Start() override;
    void ForgetListener(ConversionListener* listener) override;
    std::map<std::string, std::string> ConversionDataToMap(const std::string& report) override;
    std::string GetAttributionUserId() override;
    void SendEvent(const std::string& name, const std::map<std::string, std::string>& values) override;
    std::string PlatformName() const override { return "appsflyer"; }

    static std::string OrganicReport();

private:
    ConversionListener* listener_ = nullptr;
    std::string customerUserId_;
    int pendingHook_ = 0;
};

}  // namespace stockroom
