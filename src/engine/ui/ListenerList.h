#pragma once

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/util/Log.h"

namespace engine {

// Handlers called in the order they were added. Removal is by identity (see Delegate) and removes
// every equal entry. A handler removed while the list is being invoked is not called afterwards in
// that invocation; one added meanwhile waits for the next. A handler that throws is logged to the
// exception log and the rest still run.
template <class... Args>
class ListenerList {
public:
    using Listener = Delegate<void(Args...)>;

    void AddListener(Listener listener) {
        if (listener) {
            entries_.push_back(Entry{std::move(listener), std::make_shared<bool>(true)});
        }
    }

    void RemoveListener(const Listener& listener) {
        std::erase_if(entries_, [&](const Entry& e) {
            if (e.listener == listener) {
                *e.live = false;
                return true;
            }
            return false;
        });
    }

    void RemoveAllListeners() {
        for (auto& e : entries_) {
            *e.live = false;
        }
        entries_.clear();
    }

    size_t listenerCount() const { return entries_.size(); }
    bool Contains(const Listener& listener) const {
        return std::any_of(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.listener == listener; });
    }

    void Invoke(Args... args) {
        std::vector<Entry> snapshot = entries_;
        for (auto& e : snapshot) {
            if (!*e.live) {
                continue;
            }
            try {
                e.listener(args...);
            } catch (...) {
                Log::Exception(std::current_exception());
            }
        }
    }

private:
    struct Entry {
        Listener listener;
        std::shared_ptr<bool> live;
    };
    std::vector<Entry> entries_;
};

}  // namespace engine
