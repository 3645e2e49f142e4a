#pragma once

#include <functional>
#include <memory>

namespace stockroom {

class TimerRegistry;

// A frame-driven timer. Only the panel manager makes and advances them (UIFrame::CreateTimer);
// everybody else can read and cancel. Records are shared: the registry, the panel that made one
// and whoever holds the returned handle all see the same record.
class DsTime {
public:
    float Delay() const { return delay_; }
    bool IsLoop() const { return isLoop_; }
    bool IsCancel() const { return isCancel_; }
    // A cancelled timer never fires again; the next pass drops it.
    void Cancel() { isCancel_ = true; }

private:
    friend class TimerRegistry;
    DsTime(float delay, std::function<void()> callback, bool isLoop);

    // One frame of `delta` scaled seconds. The callback's failure reaches the caller, after the
    // timer has been reset (and, if one-shot, cancelled) so that it counts as fired.
    void Update(float delta);

    float progress_ = 0;
    std::function<void()> callback_;
    float delay_;
    bool isCancel_ = false;
    bool isLoop_;
};

using DsTimePtr = std::shared_ptr<DsTime>;

}  // namespace stockroom
