#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace stockroom {

// An ordered list of handlers held as an immutable value: adding or removing builds a new list
// and installs it, so a firing that has begun keeps calling the list it started with. The same
// handler may be in the list several times; removal takes out the last equal one.
template <class Handler>
class HookList {
public:
    using List = std::vector<Handler>;
    using Snapshot = std::shared_ptr<const List>;

    void Add(Handler handler) {
        auto next = list_ ? std::make_shared<List>(*list_) : std::make_shared<List>();
        next->push_back(std::move(handler));
        list_ = std::move(next);
    }

    // Nothing changes when no equal handler is in the list.
    void Remove(const Handler& handler) {
        if (!list_) {
            return;
        }
        for (size_t i = list_->size(); i > 0; --i) {
            if ((*list_)[i - 1] == handler) {
                auto next = std::make_shared<List>(*list_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i - 1));
                list_ = std::move(next);
                return;
            }
        }
    }

    void Clear() { list_.reset(); }

    // The list as it is now; later changes never reach it.
    Snapshot Current() const { return list_ ? list_ : Empty(); }
    bool empty() const { return !list_ || list_->empty(); }
    size_t size() const { return list_ ? list_->size() : 0; }

    // Calls every handler of the current list in order; the first failure stops the firing and
    // reaches the caller.
    template <class... Args>
    void Fire(Args&&... args) const {
        if (empty()) {
            return;
        }
        Snapshot held = list_;
        for (const Handler& handler : *held) {
            handler(args...);
        }
    }

private:
    static const Snapshot& Empty() {
        static const Snapshot none = std::make_shared<const List>();
        return none;
    }

    Snapshot list_;
};

}  // namespace stockroom
