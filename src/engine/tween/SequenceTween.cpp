/*
 * Plays a timeline of child tweens and callbacks as one tween. Add places the entries, keeping
 * them sorted by start and stretching the duration to cover them. During play, Render turns a loop
 * and fraction into a position, and Play moves the entries there, forwards or backwards from the
 * position reached last.
 */
#include "engine/tween/SequenceTween.h"

#include <algorithm>

#include "engine/util/Log.h"

namespace engine {

SequenceTween::SequenceTween() : TweenNode(0) {
    // Easing a timeline would move its intervals and callbacks; its children carry their own.
    ease = Ease::Linear;
}

// On a 1 second timeline, appending a 2 second tween starts it at 1 and makes the duration 3; a
// Join after that also starts at 1.
void SequenceTween::Add(double start, std::unique_ptr<TweenNode> child, std::function<void()> callback) {
    start = std::max(start, 0.0);
    lastStart_ = start;
    double end = start;
    if (child) {
        // Settled before Span is read, since an endless child has no finite end to size the
        // timeline by.
        if (child->loops < 0) {
            Log::Warning("a tween with endless loops inside a sequence plays once");
            child->loops = 1;
        }
        child->parent_ = this;
        end += child->Span();
    }
    SetDuration(std::max(duration(), end));
    // Goes in after entries with an equal start, so those play forwards in the order added.
    auto at = std::upper_bound(entries_.begin(), entries_.end(), start,
                               [](double s, const Entry& e) { return s < e.start; });
    entries_.insert(at, Entry{start, std::move(child), std::move(callback)});
}

void SequenceTween::Append(std::unique_ptr<TweenNode> child) {
    Add(duration(), std::move(child), nullptr);
}

void SequenceTween::Join(std::unique_ptr<TweenNode> child) {
    Add(lastStart_, std::move(child), nullptr);
}

void SequenceTween::Insert(double at, std::unique_ptr<TweenNode> child) {
    Add(at, std::move(child), nullptr);
}

void SequenceTween::AppendInterval(double seconds) {
    // A Join after an interval starts together with the interval, not after it.
    lastStart_ = duration();
    SetDuration(duration() + std::max(seconds, 0.0));
}

void SequenceTween::AppendCallback(std::function<void()> callback) {
    Add(duration(), nullptr, std::move(callback));
}

void SequenceTween::InsertCallback(double at, std::function<void()> callback) {
    Add(at, nullptr, std::move(callback));
}

void SequenceTween::Render(int64_t loop, double u, bool callbacks) {
    if (loop != pass_) {
        // A new forward pass first takes the children back to the start without callbacks; a
        // backward one carries on from the current position.
        if (pass_ >= 0 && IsForward(loop) && position_ > 0) {
            Play(position_, 0, false);
        }
        for (Entry& e : entries_) {
            e.fired = false;
        }
        pass_ = loop;
    }
    // Clamped because an easing curve may overshoot the timeline at either end.
    double to = std::clamp(duration() * Progress(loop, u), 0.0, duration());
    Play(position_, to, callbacks && IsForward(loop));
}

void SequenceTween::Play(double from, double to, bool callbacks) {
    if (to >= from) {
        for (Entry& e : entries_) {
            if (e.start > to + kEpsilon) {
                break;
            }
            if (e.child) {
                if (!e.child->killed()) {
                    // Finished children are held at their end: with start 1 and span 2, a playhead
                    // at 5 gives 2.
                    e.child->Goto(std::min(to - e.start, e.child->Span()), callbacks);
                }
            } else if (!e.fired) {
                // Set even with callbacks off, so that one passed silently does not run later in
                // the same forward pass.
                e.fired = true;
                if (callbacks) {
                    Call(e.callback, to - e.start);
                }
            }
            if (killed()) {
                return;
            }
        }
    } else {
        // Backwards, latest first, so that children sharing a value end on the earliest one's.
        // A callback the playhead moves back over is due again.
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            // A child that never started has nothing to take back. One starting at 3 goes to 0
            // when the playhead returns to 1.
            if (it->child && it->child->started() && !it->child->killed()) {
                it->child->Goto(std::clamp(to - it->start, 0.0, it->child->Span()), false);
            } else if (!it->child && it->start >= to - kEpsilon) {
                it->fired = false;
            }
            if (killed()) {
                return;
            }
        }
    }
    position_ = to;
}

}  // namespace engine
