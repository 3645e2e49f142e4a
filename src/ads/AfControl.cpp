/*
 * Starts install attribution and logs what comes back. Start() hands this component to the
 * attribution SDK as its listener, and OnDestroy() withdraws it again, because LocalAttributionSdk
 * keeps a plain pointer. The report callbacks write to the log and change no state.
 */
#include "ads/AfControl.h"

#include "ads/BuildSettings.h"
#include "ads/Sdks.h"
#include "engine/platform/DeviceId.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/util/Log.h"

namespace stockroom {

ENGINE_REGISTER_CLASS(AfControl, "stockroom.AfControl") {}

std::string AfControl::GUId() {
    return engine::DeviceId::Get();
}

void AfControl::Start() {
    std::string id = GUId();
    auto& sdk = Sdks::Attribution();
    // The listener and the customer id go in before Start(): LocalAttributionSdk schedules no
    // report without a listener, and it builds its attribution user id from the customer id.
    sdk.InitSdk(settings::kAttributionDevKey, "", this);
    sdk.SetCustomerUserId(id);
    sdk.Start();
}

void AfControl::OnDestroy() {
    // Registration happens in Start(), so a component that never got there has nothing to withdraw
    // and need not touch Sdks::Attribution(), which throws when no SDK is installed.
    if (HasStarted()) {
        Sdks::Attribution().ForgetListener(this);
    }
}

void AfControl::onConversionDataSuccess(const std::string& conversionData) {
    engine::Log::Info("onConversionDataSuccess" + conversionData);
    for (const auto& [key, value] : Sdks::Attribution().ConversionDataToMap(conversionData)) {
        engine::Log::Info("onConversionDataSuccess " + key + " : " + value);
    }
}

void AfControl::onConversionDataFail(const std::string& error) {
    engine::Log::Info("onConversionDataFail" + error);
}

void AfControl::onAppOpenAttribution(const std::string& attributionData) {
    engine::Log::Info("onAppOpenAttribution: This method was replaced by UDL. This is a fake call." +
                      attributionData);
}

void AfControl::onAppOpenAttributionFailure(const std::string& error) {
    engine::Log::Info("onAppOpenAttributionFailure: This method was replaced by UDL. This is a fake call." +
                      error);
}

}  // namespace stockroom
