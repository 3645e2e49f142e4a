#pragma once

#include <string>
#include <utility>

namespace stockroom {

// Declared on a panel method of one parameter: the bus message it receives while the panel is
// live; the parameter is the message's data.
//   c.Method("Refresh", &Zhu::Refresh, UIMessage("RdRefresh"));
class UIMessage {
public:
    explicit UIMessage(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }

private:
    std::string name_;
};

}  // namespace stockroom
