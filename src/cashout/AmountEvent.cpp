#include "cashout/AmountEvent.h"

namespace stockroom {

int AmountEvent::Add(Listener listener) {
    const int id = nextId_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void AmountEvent::Remove(int id) {
    listeners_.erase(id);
}

void AmountEvent::Invoke(int32_t amount) {
    // A listener may remove itself while it runs; walk a copy.
    auto listeners = listeners_;
    for (auto& [id, listener] : listeners) {
        listener(amount);
    }
}

}  // namespace stockroom
