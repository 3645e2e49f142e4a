#pragma once

namespace stockroom {

// Declared on a parameterless panel method: run it `delay` seconds after each show, once or
// every `delay` seconds while the panel is live.
//   c.Method("Tick", &Clock::Tick, UITimerAttribute(1, true));
class UITimerAttribute {
public:
    UITimerAttribute(float delay, bool isLoop) : delay_(delay), isLoop_(isLoop) {}
    float Delay() const { return delay_; }
    bool IsLoop() const { return isLoop_; }

private:
    float delay_;
    bool isLoop_;
};

}  // namespace stockroom
