#include "panels/StuckGuard.h"

#include "engine/async/TaskScheduler.h"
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
    Watch(UIFrame::StuckTime, source_.Token(), isStuck_).Forget();
}

void StuckGuard::Close() {
    if (closed_) {
        return;
    }
    closed_ = true;
    source_.Cancel();
    if (*isStuck_) {
        UIFrame::OnStuckEnd.Fire();
    }
}

}  // namespace stockroom
