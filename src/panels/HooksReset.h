#pragma once

namespace stockroom {

// The panel manager's hooks and StuckTime keep their static names (callers add to
// UIFrame::OnCreate and set UIFrame::StuckTime directly), so their storage cannot move into the
// run's context. This slot stands in: once claimed in a world, that world's end puts them back as
// a run that never used the manager has them. Everything that keeps the manager's state claims it,
// so a world that touched the manager leaves a fresh one. A world made inside one that has claimed
// it shares the outer world's hooks, and leaves them to the outer world's end.
class HooksReset {
public:
    // Makes this run's slot if it has none. The process's own context is left alone: it goes at
    // exit, when nothing is left to start afresh.
    static void Claim();
    // Empties every hook and puts StuckTime back to 1 s now.
    static void Reset();

    HooksReset();
    ~HooksReset();
    HooksReset(const HooksReset&) = delete;
    HooksReset& operator=(const HooksReset&) = delete;

private:
    bool resets_;
};

}  // namespace stockroom
