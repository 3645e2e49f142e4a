#pragma once

#include <string>

#include "ads/AttributionSdk.h"
#include "engine/core/Behaviour.h"
#include "engine/serial/Reflect.h"

namespace stockroom {

// Starts install attribution under this install's device id and logs the conversion reports.
class AfControl : public engine::Behaviour, public ConversionListener {
    ENGINE_CLASS(AfControl, engine::Behaviour)
public:
    void Start() override;
    void OnDestroy() override;
    static std::string GUId();

    void onConversionDataSuccess(const std::string& conversionData) override;
    void onConversionDataFail(const std::string& error) override;
    void onAppOpenAttribution(const std::string& attributionData) override;
    void onAppOpenAttributionFailure(const std::string& error) override;
};

}  // namespace stockroom
