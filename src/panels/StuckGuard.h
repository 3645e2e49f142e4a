#pragma once

#include <memory>

#include "engine/async/CancellationTokenSource.h"

namespace stockroom {

// The watch one show or hide keeps on itself: past UIFrame::StuckTime seconds of game time it
// fires OnStuckStart, and then OnStuckEnd when it is closed. Every operation has its own, opened
// when the operation starts and closed exactly once when it ends: by Close() when it succeeds,
// otherwise when the guard goes out of scope, also when a failure or a cancellation unwinds the
// operation's coroutine. A move hands the open watch over; the moved-from guard is closed.
class StuckGuard {
public:
    // Starts the watch with StuckTime as it is now.
    StuckGuard();
    // Closes quietly: a failing stuck-end hook is logged. While the world is torn down its waits
    // end only to free the frames that wait, and the watch just stops, without OnStuckEnd.
    ~StuckGuard();
    StuckGuard(StuckGuard&& other) noexcept;
    StuckGuard& operator=(StuckGuard&& other) noexcept;
    StuckGuard(const StuckGuard&) = delete;
    StuckGuard& operator=(const StuckGuard&) = delete;

    // Stops the watch; fires OnStuckEnd when OnStuckStart has fired for it, and that handler's
    // failure reaches the caller. Closing again does nothing.
    void Close();
    bool IsClosed() const { return closed_; }

private:
    void CloseQuietly() noexcept;

    engine::CancellationTokenSource source_;
    std::shared_ptr<bool> isStuck_ = std::make_shared<bool>(false);
    bool closed_ = false;
};

}  // namespace stockroom
