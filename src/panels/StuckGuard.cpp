/*
 * Times one operation and reports when it takes too long. The constructor starts a detached task
 * that waits, fires the start hook and then raises a flag it shares with the guard. Closing
 * cancels the task and reads the flag to decide whether the end hook is due.
 */
#include "panels/StuckGuard.h"

#include <exception>
#include <utility>

#include "engine/core/TaskScheduler.h"
#include "engine/util/Log.h"
#include "panels/Attempt.h"
#include "panels/HooksReset.h"
#include "panels/UIFrame.h"

namespace stockroom {
namespace {

// A failing OnStuckStart handler fails this task, which the task library logs; the operation
// then stays unmarked and gets no OnStuckEnd.
engine::Task<> Watch(float seconds, engine::CancellationToken token, std::shared_ptr<bool> isStuck) {
    co_await engine::DelayNoThrow(seconds, token);
    if (token.IsCancellationRequested()) {
        co_return;
    }
    UIFrame::OnStuckStart.Fire();
    *isStuck = true;
}

}  // namespace

StuckGuard::StuckGuard() {
    HooksReset::Claim();
    // The task holds a token and a share of the flag, not the guard, so the guard can move while
    // the wait runs.
    Watch(UIFrame::StuckTime, source_.Token(), isStuck_).Forget();
}

StuckGuard::~StuckGuard() {
    CloseQuietly();
}

StuckGuard::StuckGuard(StuckGuard&& other) noexcept
    : source_(other.source_), isStuck_(other.isStuck_), closed_(std::exchange(other.closed_, true)) {}

StuckGuard& StuckGuard::operator=(StuckGuard&& other) noexcept {
    if (this != &other) {
        // The old watch has to end before its source is overwritten, or this guard could no longer
        // cancel it.
        CloseQuietly();
        source_ = other.source_;
        isStuck_ = other.isStuck_;
        closed_ = std::exchange(other.closed_, true);
    }
    return *this;
}

void StuckGuard::Close() {
    if (closed_) {
        return;
    }
    // Set before the hook fires, so a handler that throws or closes again cannot cause a second
    // OnStuckEnd.
    closed_ = true;
    source_.Cancel();
    // With StuckTime at 1, an operation of 0.4 s fires neither hook, while one of 3 s fires the
    // start at about 1 s and the end at 3 s.
    if (*isStuck_) {
        UIFrame::OnStuckEnd.Fire();
    }
}

void StuckGuard::CloseQuietly() noexcept {
    if (closed_) {
        return;
    }
    try {
        if (WorldTornDown()) {
            closed_ = true;
            source_.Cancel();
            return;
        }
        Close();
    } catch (...) {
        engine::Log::Exception(std::current_exception());
    }
}

}  // namespace stockroom
