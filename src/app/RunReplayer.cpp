/*
 * Replays a recorded run through two paths that share the cursor next_. NextStep reads the coming
 * frame's step without moving the cursor; Feed, run by the input module's event pump, plays the
 * entries that are due and moves it on.
 */
#include "app/RunReplayer.h"

#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/InputModule.h"

namespace app {

RunReplayer::RunReplayer(const RunRecord& record, engine::World& world, engine::InputModule& input)
    : record_(record), world_(world), input_(input), dt_(record.settings.dt) {
    input_.SetEventPump([this] { Feed(); });
}

RunReplayer::~RunReplayer() {
    input_.SetEventPump(nullptr);
}

float RunReplayer::NextStep() {
    // Feed compares entries with frameCount() itself; the coming frame is one ahead of it here.
    const int64_t frame = world_.frameCount() + 1;
    const auto& entries = record_.entries;
    for (size_t i = next_; i < entries.size() && entries[i].frame == frame; ++i) {
        if (entries[i].dt) {
            // A recorded step stays in force through later frames that have no step entry.
            dt_ = *entries[i].dt;
        }
    }
    return dt_;
}

bool RunReplayer::done() const {
    return world_.frameCount() >= record_.end.frames;
}

void RunReplayer::Feed() {
    const int64_t frame = world_.frameCount();
    const auto& entries = record_.entries;
    size_t end = next_;
    while (end < entries.size() && entries[end].frame <= frame) {
        ++end;
    }
    // The window took its new size while pumping, before any event of the frame was handled.
    for (size_t i = next_; i < end; ++i) {
        if (entries[i].screen) {
            engine::Screen::SetSize(entries[i].screen->first, entries[i].screen->second);
        }
    }
    for (size_t i = next_; i < end; ++i) {
        if (entries[i].input) {
            input_.Push(*entries[i].input);
        }
    }
    next_ = end;
}

}  // namespace app
