#include "panels/DsTime.h"

#include <exception>
#include <utility>

namespace stockroom {

DsTime::DsTime(float delay, std::function<void()> callback, bool isLoop)
    : callback_(std::move(callback)), delay_(delay), isLoop_(isLoop) {}

void DsTime::Update(float delta) {
    // Time is counted even while cancelled; it just never leads anywhere.
    progress_ += delta;
    if (isCancel_ || progress_ < delay_) {
        return;
    }
    std::exception_ptr failure;
    if (callback_) {
        try {
            callback_();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // The overshoot is dropped: at most one firing per frame, and a loop's next firing is a
    // whole Delay after this frame.
    progress_ = 0;
    if (!isLoop_) {
        isCancel_ = true;
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace stockroom
