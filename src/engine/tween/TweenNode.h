#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/tween/Easing.h"
#include "engine/tween/Tween.h"

namespace engine {

class SequenceTween;

// One tween or sequence as the tween manager holds it. Its playhead is a time in seconds from
// the moment it was first advanced, delay included. Goto moves the playhead anywhere in
// [0, Span()], forwards or backwards, so a sequence drives its children with the same code that
// steps a lone tween.
class TweenNode {
public:
    // Times closer than this count as equal: scaled time is summed in doubles from float deltas,
    // and a 0.3 s tween stepped by 0.1 s must end on the third frame, not the fourth.
    static constexpr double kEpsilon = 1e-6;

    explicit TweenNode(double duration);
    virtual ~TweenNode();
    // A new id, never used before (by a node or a pooled tween).
    static uint64_t NewId();
    // Runs a user callback; a failure goes to the exception log and nowhere else. `lead` is how
    // long before the end of the frame's step the moment it stands for came (a sequence's callback
    // passed over, a completion overshot): a tween made inside it starts that far into its time.
    static void RunCallback(const std::function<void()>& callback, double lead = 0);
    // The lead of the callback running now; 0 outside callbacks.
    static double CallbackLead() { return callbackLead_; }
    TweenNode(const TweenNode&) = delete;
    TweenNode& operator=(const TweenNode&) = delete;

    uint64_t id() const { return id_; }

    Ease ease = Ease::OutQuad;
    int loops = 1;  // -1: endless
    LoopType loopType = LoopType::Restart;
    double delay = 0;
    uint64_t targetId = 0;  // 0: bound to nothing
    bool paused = false;    // honoured for top-level nodes; a sequence steps its children itself

    void SetOnComplete(std::function<void()> callback);
    // Runs after every step in which this node set its values.
    void SetOnUpdate(std::function<void()> callback);

    double duration() const { return duration_; }
    // Delay plus every loop; infinite for endless loops.
    double Span() const;
    SequenceTween* parent() const { return parent_; }

    bool started() const { return started_; }
    bool killed() const { return killed_; }
    // Played to its end (or killed): a top-level node in this state leaves the manager.
    bool IsDone() const { return killed_ || atEnd_; }
    bool TargetGone() const;

    // One frame of a top-level node.
    void Advance(double dt);
    // Moves the playhead to `time`. With `callbacks` the update and completion callbacks that
    // fall due run; without, only values are set (a sequence rewinding its children).
    void Goto(double time, bool callbacks);
    void Kill() { killed_ = true; }
    // Jumps to the end, running what falls due on the way, and then counts as killed. Endless
    // loops end with the current forward loop. Asked from inside this node's own callbacks, it
    // happens as soon as the current step is over.
    void Complete();

protected:
    // Takes over the id of a pooled tween that becomes this node.
    TweenNode(uint64_t id, double duration);
    void SetDuration(double duration) { duration_ = duration; }
    // The first time the playhead passes the delay: read start values.
    virtual void Begin() {}
    // Shows loop `loop` at fraction `u` (0..1) of it, before direction and easing are applied.
    virtual void Render(int64_t loop, double u, bool callbacks) = 0;

    bool IsForward(int64_t loop) const { return loopType == LoopType::Restart || loop % 2 == 0; }
    // The eased fraction of the change shown in loop `loop` at fraction `u`.
    float Progress(int64_t loop, double u) const;
    static void Call(const std::function<void()>& callback, double lead = 0) { RunCallback(callback, lead); }
    // Runs a getter or setter; when it fails (logged), this node stops for good instead of
    // failing again every frame.
    template <class F>
    void Access(F&& access) {
        try {
            access();
        } catch (...) {
            Fail();
        }
    }

private:
    friend class SequenceTween;
    // Most tweens have no callbacks; kept apart, they cost such a tween one pointer.
    struct Callbacks {
        std::function<void()> onComplete;
        std::function<void()> onUpdate;
    };
    Callbacks& callbacks();
    bool HasOnUpdate() const { return callbacks_ && callbacks_->onUpdate; }

    void GotoNow(double time, bool callbacks);
    void RenderLoop(int64_t loop, double u, bool callbacks);
    void Fail();

    static inline double callbackLead_ = 0;

    std::unique_ptr<Callbacks> callbacks_;
    uint64_t id_;
    double duration_;
    double elapsed_ = 0;
    SequenceTween* parent_ = nullptr;
    int64_t loop_ = -1;
    bool started_ = false;
    bool atEnd_ = false;
    bool killed_ = false;
    bool busy_ = false;
    bool completeRequested_ = false;
};

}  // namespace engine
