#pragma once

#include <string>
#include <utility>

namespace stockroom {

// Declared on a parameterless panel method: the button (by object name, case aside) that calls it.
//   c.Method("OnClickedPlay", &Zhu::OnClickedPlay, UGUIButtonEvent("@Play"));
class UGUIButtonEvent {
public:
    explicit UGUIButtonEvent(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }

private:
    std::string name_;
};

}  // namespace stockroom
