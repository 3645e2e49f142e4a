#pragma once

#include <memory>

#include "panels/PanelType.h"

namespace stockroom {

// The base of every record handed to a panel when it is shown or refreshed. Records are shared:
// the panel, the full-screen stack and the caller hold the same object.
class CommponentData {
public:
    virtual ~CommponentData() = default;

    // The full-screen panel that was current when the manager handed this record over; none
    // until then.
    PanelType Sender;
};

using PanelData = std::shared_ptr<CommponentData>;

}  // namespace stockroom
