/*
 * Builds a sequence's timeline by way of a handle's id. Each call looks the node up afresh with
 * Building, takes any tween out of the manager with Take, and passes ownership to the
 * SequenceTween, which does the placing. A refused call logs the reason, or stays silent when
 * there is no current world, and still returns the handle so that a chain carries on.
 */
#include "engine/tween/Sequence.h"

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/tween/SequenceTween.h"
#include "engine/tween/TweenManager.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

// The sequence, while it can still be built: not started, not inside another sequence.
SequenceTween* Building(uint64_t id, const char* operation) {
    if (!World::HasCurrent()) {
        return nullptr;
    }
    // The cast gives null for a node that is not a sequence, which is then reported like one that
    // is done.
    auto* sequence = dynamic_cast<SequenceTween*>(TweenManager::Current().Find(id));
    if (sequence == nullptr || sequence->IsDone()) {
        Log::Error(std::string("Sequence::") + operation + ": the sequence is no longer active");
        return nullptr;
    }
    // A parent sized its own timeline from this sequence's span on taking it in, so growing it
    // afterwards would overrun that.
    if (sequence->started() || sequence->parent() != nullptr) {
        Log::Error(std::string("Sequence::") + operation +
                   ": a sequence cannot change once it has started or gone into another sequence");
        return nullptr;
    }
    return sequence;
}

// A tween leaves the top level to go into `sequence`. One that has started, is inside a
// sequence already or is the sequence itself stays where it is.
std::unique_ptr<TweenNode> Take(uint64_t sequenceId, Tween tween, const char* operation) {
    std::unique_ptr<TweenNode> node;
    // Compared before Detach: a sequence put into itself would own itself.
    if (tween.id() != sequenceId) {
        node = TweenManager::Current().Detach(tween.id());
    }
    if (node == nullptr) {
        Log::Error(std::string("Sequence::") + operation +
                   ": only a tween that has not started and is in no sequence can be added");
    }
    return node;
}

}  // namespace

Sequence& Sequence::Append(Tween tween) {
    // Checked before the tween is taken, so that a refused sequence leaves the tween where it was.
    if (SequenceTween* s = Building(id_, "Append")) {
        if (auto node = Take(id_, tween, "Append")) {
            s->Append(std::move(node));
        }
    }
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    if (SequenceTween* s = Building(id_, "Join")) {
        if (auto node = Take(id_, tween, "Join")) {
            s->Join(std::move(node));
        }
    }
    return *this;
}

Sequence& Sequence::Insert(float seconds, Tween tween) {
    if (SequenceTween* s = Building(id_, "Insert")) {
        if (auto node = Take(id_, tween, "Insert")) {
            // A negative time ends up at 0, clamped by SequenceTween::Add.
            s->Insert(seconds, std::move(node));
        }
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (SequenceTween* s = Building(id_, "AppendInterval")) {
        s->AppendInterval(seconds);
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (SequenceTween* s = Building(id_, "AppendCallback")) {
        s->AppendCallback(std::move(callback));
    }
    return *this;
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> callback) {
    if (SequenceTween* s = Building(id_, "InsertCallback")) {
        s->InsertCallback(seconds, std::move(callback));
    }
    return *this;
}

}  // namespace engine
