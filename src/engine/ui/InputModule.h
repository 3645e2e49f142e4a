#pragma once

#include <functional>
#include <map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/PointerEventData.h"
#include "engine/input/PointerInput.h"

namespace engine {

class World;

// Turns pointer events (from the window, or injected by tests and automation) into presses,
// releases, clicks, drags and wheel scrolls on the user interface. Events queue up and are handled
// in the frame's input phase, in order: a press raycasts to the topmost raycast target and goes to
// the nearest handler at or above it; a click is a press and a release over the same click handler
// with no drag between. Positions are screen pixels, origin top-left.
class InputModule final : public PointerInput {
public:
    // How far (reference units) a press must travel before it becomes a drag.
    static constexpr float kDragThreshold = 10;

    // Hooks the input phase of `world`, which must outlive this module.
    explicit InputModule(World& world);
    ~InputModule();
    InputModule(const InputModule&) = delete;
    InputModule& operator=(const InputModule&) = delete;

    void PointerDown(int pointerId, glm::vec2 position) override;
    void PointerMove(int pointerId, glm::vec2 position) override;
    void PointerUp(int pointerId, glm::vec2 position) override;
    void Scroll(glm::vec2 position, glm::vec2 delta) override;
    // A press and release at one point.
    void Tap(glm::vec2 position, int pointerId = kMousePointer);

    // The click handler a press on `hit` goes to: the first enabled one on it or its nearest
    // ancestor; null for none.
    static Component* ClickHandlerOf(GameObject* hit);

    // Called at the start of each input phase to collect platform events (the window's pump).
    void SetEventPump(std::function<void()> pump) { pump_ = std::move(pump); }

    // Handles every queued event now; the input phase calls this.
    void Process();
    size_t pendingEventCount() const { return queue_.size(); }
    bool IsPointerDown(int pointerId) const { return pointers_.contains(pointerId); }

    enum class Kind { Down, Move, Up, Scroll };
    // One queued pointer event; `delta` is the wheel's for a scroll, else zero.
    struct Event {
        Kind kind;
        int pointerId;
        glm::vec2 position;
        glm::vec2 delta;
    };
    // Queues an event as it was once seen (a replay of a recorded run).
    void Push(const Event& event) { queue_.push_back(event); }
    // Told of every event just before it is handled, in order, whatever queued it: the window's
    // pump, automation, a test or a replay. A recorder watches here.
    void SetObserver(std::function<void(const Event&)> observer) { observer_ = std::move(observer); }

private:
    struct Pointer {
        PointerEventData data;
        Ref<Component> press;  // got the press; gets the release
        Ref<Component> click;  // the click handler under the press
        Ref<Component> drag;   // the drag handler under the press
        bool eligibleForClick = true;
    };

    void HandleDown(const Event& e);
    void HandleMove(const Event& e);
    void HandleUp(const Event& e);
    void HandleScroll(const Event& e);
    GameObject* HitAt(glm::vec2 position) const;

    World& world_;
    int hook_ = 0;
    std::function<void()> pump_;
    std::function<void(const Event&)> observer_;
    std::vector<Event> queue_;
    std::map<int, Pointer> pointers_;
};

}  // namespace engine
