#include "engine/core/EngineContext.h"

#include "engine/prefs/PrefsStore.h"
#include "engine/render/Font.h"

namespace engine {
namespace {

EngineContext* current = nullptr;

}  // namespace

EngineContext::EngineContext() : previous_(current) {
    current = this;
}

EngineContext::EngineContext(ProcessTag) {}

EngineContext::~EngineContext() {
    // One at a time, each out of the list before it goes, so that a slot going may still reach
    // those made before it (and the engine's services) through Current().
    while (!slots_.empty()) {
        Owned last = std::move(slots_.back().object);
        slots_.pop_back();
        last.reset();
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

}  // namespace engine
