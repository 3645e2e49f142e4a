#pragma once

#include <map>
#include <string>

namespace stockroom {

// Receives the attribution SDK's conversion reports.
class ConversionListener {
public:
    virtual ~ConversionListener() = default;
    virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
    virtual void onConversionDataFail(const std::string& error) = 0;
    virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
    virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

// The install-attribution SDK.
class AttributionSdk {
public:
    virtual ~AttributionSdk() = default;
    virtual void InitSdk(const std::string& devKey, const std::string& iosAppId,
                         ConversionListener* listener) = 0;
    virtual void SetCustomerUserId(const std::string& id) = 0;
    virtual void Start() = 0;
    // The listener is going away; no report may reach it afterwards.
    virtual void ForgetListener(ConversionListener* listener) = 0;
    virtual std::map<std::string, std::string> ConversionDataToMap(const std::string& report) = 0;
    virtual std::string GetAttributionUserId() = 0;
    virtual void SendEvent(const std::string& name, const std::map<std::string, std::string>& values) = 0;
    // The name the ad-revenue SDK uses for this attribution platform.
    virtual std::string PlatformName() const = 0;
};

}  // namespace stockroom
