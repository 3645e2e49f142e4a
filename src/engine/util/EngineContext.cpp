#include "engine/util/EngineContext.h"

namespace engine {
namespace {

EngineContext* current = nullptr;

}  // namespace

EngineContext::EngineContext() : previous_(current) {
    current = this;
}

EngineContext::EngineContext(ProcessTag) {}

EngineContext::~EngineContext() {
    // One at a time, each out of the lists before it goes, so that a service going may still reach
    // those that outlive it through Current(); one made while they go is torn down in turn.
    while (!held_.empty()) {
        // The highest rank, and of those the newest.
        auto last = held_.begin();
        for (auto it = held_.begin(); it != held_.end(); ++it) {
            if (it->rank >= last->rank) {
                last = it;
            }
        }
        Owned object = std::move(last->object);
        byIndex_[last->index] = nullptr;
        held_.erase(last);
        object.reset();
    }
    if (current == this) {
        current = previous_;
    }
}

EngineContext& EngineContext::Current() {
    return current != nullptr ? *current : Process();
}

EngineContext& EngineContext::Process() {
    static EngineContext process{ProcessTag{}};
    return process;
}

size_t EngineContext::NextIndex() {
    static size_t next = 0;
    return next++;
}

void* EngineContext::Keep(size_t index, ContextRank rank, Owned object) {
    if (byIndex_.size() <= index) {
        byIndex_.resize(index + 1, nullptr);
    }
    void* kept = object.get();
    held_.push_back(Held{index, rank, std::move(object)});
    byIndex_[index] = kept;
    return kept;
}

}  // namespace engine
