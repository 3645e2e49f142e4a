#pragma once

#include <functional>

#include "panels/CommponentData.h"

namespace stockroom {

// What the result window needs from the board: whether the level was won, what "next level" or
// "restart" does, and what a revive does once its rewarded ad has been watched.
class CommponentSettlementIndex : public CommponentData {
public:
    bool IsWin = false;
    std::function<void()> ResultAction;
    std::function<void()> ResurrectionAction;
};

}  // namespace stockroom
