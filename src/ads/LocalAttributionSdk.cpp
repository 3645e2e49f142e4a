/*
 * Keeps the attribution calls local and reports every install as organic. InitSdk stores the
 * listener and Start queues a one-shot phase hook that hands it the report, so InitSdk has to come
 * first: without a listener Start only logs. The listener is not owned and has to leave through
 * ForgetListener before it is destroyed.
 */
#include "ads/LocalAttributionSdk.h"

#include <nlohmann/json.hpp>

#include "ads/EventsFile.h"
#include "engine/core/World.h"
#include "engine/serial/JsonDepth.h"
#include "engine/util/Log.h"

namespace stockroom {

LocalAttributionSdk::~LocalAttributionSdk() {
    // The hook's lambda captures this, so one that has not fired yet must not outlive the object.
    if (pendingHook_ != 0 && engine::World::HasCurrent()) {
        engine::World::Current().RemovePhaseHook(pendingHook_);
    }
}

void LocalAttributionSdk::InitSdk(const std::string& devKey, const std::string& iosAppId,
                                  ConversionListener* listener) {
    listener_ = listener;
    // Only the key's length is recorded, which keeps the key itself out of the file.
    EventsFile::Append(
        {{"sdk", "attribution"}, {"call", "init"}, {"devKeyLength", devKey.size()}, {"iosAppId", iosAppId}});
}

void LocalAttributionSdk::SetCustomerUserId(const std::string& id) {
    customerUserId_ = id;
    EventsFile::Append({{"sdk", "attribution"}, {"call", "setCustomerUserId"}, {"id", id}});
}

void LocalAttributionSdk::Start() {
    EventsFile::Append({{"sdk", "attribution"}, {"call", "start"}});
    // A nonzero pendingHook_ means a report is already due, so a second Start before it fires does
    // not deliver two.
    if (listener_ == nullptr || pendingHook_ != 0) {
        return;
    }
    auto& world = engine::World::Current();
    pendingHook_ = world.AddPhaseHook(engine::FramePhase::Timers, [this](float) {
        engine::World::Current().RemovePhaseHook(pendingHook_);
        // Cleared before the listener runs, so a Start called from inside the report can queue
        // another.
        pendingHook_ = 0;
        if (listener_ != nullptr) {
            listener_->onConversionDataSuccess(OrganicReport());
        }
    });
}

void LocalAttributionSdk::ForgetListener(ConversionListener* listener) {
    // Compared first, so that a listener that was already replaced cannot cut off the current one.
    if (listener_ == listener) {
        listener_ = nullptr;
    }
}

std::string LocalAttributionSdk::OrganicReport() {
    nlohmann::ordered_json report = {{"af_status", "Organic"},
                                     {"af_message", "organic install"},
                                     {"is_first_launch", "true"},
                                     {"install_time", ""}};
    return report.dump();
}

std::map<std::string, std::string> LocalAttributionSdk::ConversionDataToMap(const std::string& report) {
    std::map<std::string, std::string> out;
    nlohmann::json parsed;
    try {
        parsed = engine::ParseJsonBounded<nlohmann::json>(report, false);
    } catch (const engine::JsonTooDeep& e) {
        engine::Log::Warning(std::string("conversion report: ") + e.what());
        return out;
    }
    if (!parsed.is_object()) {
        engine::Log::Warning("conversion report is not a JSON object");
        return out;
    }
    for (auto& [key, value] : parsed.items()) {
        // Strings are stored without their quotes and other values as JSON text: "Organic" stays
        // Organic, true becomes "true".
        out[key] = value.is_string() ? value.get<std::string>() : value.dump();
    }
    return out;
}

std::string LocalAttributionSdk::GetAttributionUserId() {
    // Gives just "local-" until SetCustomerUserId has been called.
    return "local-" + customerUserId_;
}

void LocalAttributionSdk::SendEvent(const std::string& name,
                                    const std::map<std::string, std::string>& values) {
    EventsFile::Append({{"sdk", "attribution"}, {"call", "event"}, {"name", name}, {"values", values}});
}

}  // namespace stockroom
