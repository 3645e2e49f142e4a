#pragma once

#include "ads/AnalyticsSdk.h"

namespace stockroom {

// Analytics that stay on the machine: every call becomes a line of events.jsonl.
class LocalAnalyticsSdk : public AnalyticsSdk {
public:
    void Init(const std::string& appKey, const std::string& channel) override;
    void Event(const std::string& eventId) override;
    void Event(const std::string& eventId, const std::string& label) override;
    void Event(const std::string& eventId, const std::map<std::string, std::string>& attributes) override;
};

}  // namespace stockroom
