#include "engine/anim/TrackEntry.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/util/Log.h"

namespace engine {
namespace {

// Times are summed in doubles; this close to an end counts as reaching it, so that 0.1 s frames
// finish a 0.5 s animation on the fifth frame.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

float TrackEntry::animationTime() const {
    if (duration_ <= 0) {
        return 0;
    }
    if (!loop_) {
        return static_cast<float>(std::min<double>(trackTime_, duration_));
    }
    double passes = std::floor((trackTime_ + kTimeEpsilon) / duration_);
    return static_cast<float>(std::max(0.0, trackTime_ - passes * duration_));
}

int TrackEntry::AddCompleteListener(Listener listener) {
    int id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void TrackEntry::RemoveCompleteListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

int TrackEntry::Advance(double delta) {
    trackTime_ += delta * timeScale_;
    if (duration_ <= 0) {
        // Nothing to play: a one-shot ends at once, a loop ends a pass every frame.
        if (loop_ || completions_ == 0) {
            ++completions_;
            return 1;
        }
        return 0;
    }
    int64_t reached = static_cast<int64_t>(std::floor((trackTime_ + kTimeEpsilon) / duration_));
    if (!loop_) {
        reached = std::min<int64_t>(reached, 1);
    }
    int fresh = static_cast<int>(std::clamp<int64_t>(reached - completions_, 0, 1000));
    completions_ = std::max(completions_, reached);
    return fresh;
}

void TrackEntry::FireComplete() {
    // A listener may add or remove listeners: run those present when the end came and not
    // removed since.
    std::vector<int> ids;
    for (const auto& l : listeners_) {
        ids.push_back(l.first);
    }
    for (int id : ids) {
        auto it =
            std::find_if(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; });
        if (it == listeners_.end()) {
            continue;
        }
        Listener listener = it->second;  // the listener may remove itself while it runs
        try {
            listener(*this);
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
}

}  // namespace engine
