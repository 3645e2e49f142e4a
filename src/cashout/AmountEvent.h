#pragma once

#include <cstdint>
#include <functional>
#include <map>

namespace stockroom {

// An event carrying a cash-out amount. Listeners are removed by the id Add returned.
class AmountEvent {
public:
    using Listener = std::function<void(int32_t)>;

    int Add(Listener listener);
    void Remove(int id);
    void Invoke(int32_t amount);
    size_t ListenerCount() const { return listeners_.size(); }
    void Clear() { listeners_.clear(); }

private:
    std::map<int, Listener> listeners_;
    int nextId_ = 1;
};

}  // namespace stockroom
