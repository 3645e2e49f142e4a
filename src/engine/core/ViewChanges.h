#pragma once

#include <cstdint>

namespace engine {

// Counts changes to anything a frame's picture is made from: objects made, destroyed, switched on
// or off, moved in the hierarchy; components added, removed, enabled or disabled; transforms; and
// what graphics, fade groups, masks, canvases and cameras draw with. Setters count a change only
// when the value differs. A frame that finds the count where the last frame left it draws what
// the last one drew, without walking the scene (RenderPass). Everything lives on the main thread.
class ViewChanges {
public:
    static void Note() { ++count_; }
    static uint64_t count() { return count_; }

    // Sets `field` to `value`, counting a change when they differ.
    template <class T, class U>
    static void Set(T& field, U&& value) {
        if (!(field == value)) {
            field = static_cast<U&&>(value);
            ++count_;
        }
    }

private:
    static inline uint64_t count_ = 1;
};

}  // namespace engine
