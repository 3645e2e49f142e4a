#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace stockroom {

// One player decision (a sign-in, a purchase, a claim, a spin, a reward credit, an exchange)
// stored whole or not at all. A decision's every write goes into one store transaction; when a
// write or the commit fails, none of it stays, the counters show the store again and the player
// is told it was not saved instead of being shown a success.
class StoreDecision {
public:
    static constexpr const char* kDiskFullHint = "Could not save: the disk is full";
    static constexpr const char* kFailedHint = "Could not save: the game's data cannot be written";

    // Runs `body` as one decision named `what` (for the log). True when everything it stored is
    // committed. Inside another decision it joins that one: a failure then fails the outer too.
    static bool Run(std::string_view what, const std::function<void()>& body);
    // Runs `effect` once the decision being made is stored (at once outside a decision), never
    // when it is rolled back: what the screen shows of a decision follows the store.
    static void AfterCommit(std::function<void()> effect);
    // The hint a failed decision shows for `error`.
    static std::string HintFor(const std::exception& error);
};

}  // namespace stockroom
