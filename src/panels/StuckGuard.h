#pragma once

#include <memory>

#include "engine/async/CancellationTokenSource.h"

namespace stockroom {

// The watch one show or hide keeps on itself: past UIFrame::StuckTime seconds of game time it
// fires OnStuckStart, and then OnStuckEnd when it is closed. Every operation has its own.
class StuckGuard {
public:
    // Starts the watch with StuckTime as it is now.
    StuckGuard();
    StuckGuard(const StuckGuard&) = delete;
    StuckGuard& operator=(const StuckGuard&) = delete;

    // Stops the watch; fires OnStuckEnd when OnStuckStart has fired for it, and that handler's
    // failure reaches the caller. Closing again does nothing.
    void Close();
    bool IsClosed() const { return closed_; }

private:
    engine::CancellationTokenSource source_;
    std::shared_ptr<bool> isStuck_ = std::make_shared<bool>(false);
    bool closed_ = false;
};

}  // namespace stockroom
