#pragma once

namespace stockroom {

// Names of the messages that travel on the panel manager's bus.
struct EventControl {
    static constexpr const char* RdRefresh = "RdRefresh";
    static constexpr const char* GuideRefresh = "GuideRefresh";
    static constexpr const char* PropsRefresh = "PropsRefresh";
};

}  // namespace stockroom
