#include "panels/TimerRegistry.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/util/EngineContext.h"
#include "engine/util/Log.h"
#include "panels/HooksReset.h"

namespace stockroom {
namespace {

struct Registry {
    std::vector<DsTimePtr> timers;
    std::vector<DsTimePtr> removeSet;
    // Made by a callback during the pass: they join after it, so none is advanced in the pass
    // that made it and the walk over `timers` never sees the set change.
    std::vector<DsTimePtr> joining;
    bool passRunning = false;
};

// Kept for the run: a new world starts with no timers.
Registry& TheRegistry() {
    HooksReset::Claim();
    return engine::EngineContext::Current().Slot<Registry>();
}

}  // namespace

DsTimePtr TimerRegistry::Create(float delay, std::function<void()> callback, bool isLoop) {
    if (!(delay > 0)) {
        throw std::invalid_argument("delay必须大于0");
    }
    auto timer = DsTimePtr(new DsTime(delay, std::move(callback), isLoop));
    Registry& r = TheRegistry();
    (r.passRunning ? r.joining : r.timers).push_back(timer);
    return timer;
}

void TimerRegistry::RunPass(float delta) {
    Registry& r = TheRegistry();
    r.passRunning = true;
    // By index over held records: a callback that forgets every timer (a new world) ends the walk.
    for (size_t i = 0; i < r.timers.size(); ++i) {
        DsTimePtr timer = r.timers[i];
        try {
            timer->Update(delta);
        } catch (...) {
            engine::Log::Exception(std::current_exception());
        }
        if (timer->IsCancel()) {
            r.removeSet.push_back(timer);
        }
    }
    r.passRunning = false;
    std::erase_if(r.timers, [&r](const DsTimePtr& t) {
        return std::find(r.removeSet.begin(), r.removeSet.end(), t) != r.removeSet.end();
    });
    r.removeSet.clear();
    r.timers.insert(r.timers.end(), r.joining.begin(), r.joining.end());
    r.joining.clear();
}

const std::vector<DsTimePtr>& TimerRegistry::Timers() {
    return TheRegistry().timers;
}

const std::vector<DsTimePtr>& TimerRegistry::TimerRemoveSet() {
    return TheRegistry().removeSet;
}

void TimerRegistry::Clear() {
    Registry& r = TheRegistry();
    r.timers.clear();
    r.removeSet.clear();
    r.joining.clear();
}

}  // namespace stockroom
