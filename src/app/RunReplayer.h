#pragma once

#include <cstddef>
#include <cstdint>

#include "app/RunRecord.h"

namespace engine {
class World;
class InputModule;
}  // namespace engine

namespace app {

// Plays a run record back into the world: each frame's step, and at the start of each frame's
// input phase the screen size and the input events the recorded run handled in that frame.
class RunReplayer {
public:
    // Takes over the input module's event pump; `record` must outlive the replayer.
    RunReplayer(const RunRecord& record, engine::World& world, engine::InputModule& input);
    ~RunReplayer();
    RunReplayer(const RunReplayer&) = delete;
    RunReplayer& operator=(const RunReplayer&) = delete;

    // The step the next frame runs at.
    float NextStep();
    // True once every recorded frame has run.
    bool done() const;

private:
    void Feed();

    const RunRecord& record_;
    engine::World& world_;
    engine::InputModule& input_;
    float dt_;
    size_t next_ = 0;  // the first entry not yet played
};

}  // namespace app
