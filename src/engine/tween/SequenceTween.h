#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/TweenNode.h"

namespace engine {

// A timeline of child tweens and callbacks. Children are laid out when added, from the timing
// they have then; each starts (reads its start values) when the timeline first reaches it.
// Loops replay the timeline: a restart loop first rewinds every child to its start values, a
// yoyo loop plays it backwards. Callbacks, the children's included, run only on forward passes.
class SequenceTween final : public TweenNode {
public:
    SequenceTween();

    void Append(std::unique_ptr<TweenNode> child);
    void Join(std::unique_ptr<TweenNode> child);
    void Insert(double at, std::unique_ptr<TweenNode> child);
    void AppendInterval(double seconds);
    void AppendCallback(std::function<void()> callback);
    void InsertCallback(double at, std::function<void()> callback);

    template <class F>
    void ForEachChild(F&& visit) const {
        for (const Entry& e : entries_) {
            if (e.child) {
                visit(*e.child);
            }
        }
    }

protected:
    void Render(int64_t loop, double u, bool callbacks) override;

private:
    struct Entry {
        double start;
        std::unique_ptr<TweenNode> child;  // null for a callback
        std::function<void()> callback;
        bool fired = false;  // callback run in the current pass
    };

    void Add(double start, std::unique_ptr<TweenNode> child, std::function<void()> callback);
    void Play(double from, double to, bool callbacks);

    std::vector<Entry> entries_;  // ordered by start, then by when they were added
    double lastStart_ = 0;
    int64_t pass_ = -1;
    double position_ = 0;
};

}  // namespace engine
