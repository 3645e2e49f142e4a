#pragma once

#include <functional>
#include <vector>

#include "panels/DsTime.h"

namespace stockroom {

// The live timers of the process (UIFrame's Timers and TimerRemoveSet) and the per-frame pass.
class TimerRegistry {
public:
    // Refuses a delay of 0 or less with "delay必须大于0".
    static DsTimePtr Create(float delay, std::function<void()> callback, bool isLoop);

    // Advances every live timer by `delta` scaled seconds and drops the cancelled ones. A failing
    // callback goes to the exception log and counts as a firing; the other timers go on.
    static void RunPass(float delta);

    static const std::vector<DsTimePtr>& Timers();
    static const std::vector<DsTimePtr>& TimerRemoveSet();

    // Forgets every timer (a fresh world).
    static void Clear();
};

}  // namespace stockroom
