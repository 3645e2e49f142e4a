#pragma once

#include <map>
#include <string>

namespace stockroom {

// The analytics SDK: counts events by id, with an optional label or attribute map.
class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk() = default;
    virtual void Init(const std::string& appKey, const std::string& channel) = 0;
    virtual void Event(const std::string& eventId) = 0;
    virtual void Event(const std::string& eventId, const std::string& label) = 0;
    virtual void Event(const std::string& eventId, const std::map<std::string, std::string>& attributes) = 0;
};

}  // namespace stockroom
