/*
 * Routes queued pointer events to components found by interface. Push-style calls append to one
 * queue, and Process drains it, switching each event to its handler function. HandleDown picks the
 * components that a press will concern and stores them per pointer id; HandleMove and HandleUp
 * work from that record rather than searching again for press and drag targets, so a drag keeps
 * going to the same component wherever the pointer travels. Moves and releases without a stored
 * press are dropped.
 */
#include "engine/ui/InputModule.h"

#include <exception>

#include <glm/geometric.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/PointerHandlers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Raycaster.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

// Walks from the object up through its parents, taking components in index order, so the nearest
// object wins. A null start gives null.
template <class H>
Component* FindHandler(GameObject* from) {
    for (GameObject* o = from; o != nullptr; o = o->parent()) {
        for (size_t i = 0; i < o->componentCount(); ++i) {
            Component* c = o->GetComponentAt(i);
            if (dynamic_cast<H*>(c) == nullptr) {
                continue;
            }
            // A disabled behaviour doesn't block the search: a later component or an ancestor can
            // still answer. Components that aren't Behaviours have no such state and always
            // qualify.
            if (auto* b = dynamic_cast<Behaviour*>(c); b != nullptr && !b->isActiveAndEnabled()) {
                continue;
            }
            return c;
        }
    }
    return nullptr;
}

// Does nothing when the target is null or lacks the interface, so callers can pass a search result
// or a stored press unchecked. Exceptions end here, which lets the remaining callbacks and events
// run.
template <class H, class Call>
void Send(Component* target, Call&& call) {
    auto* h = dynamic_cast<H*>(target);
    if (h == nullptr) {
        return;
    }
    try {
        call(*h);
    } catch (...) {
        Log::Exception(std::current_exception());
    }
}

}  // namespace

InputModule::InputModule(World& world) : world_(world) {
    // The pump runs before Process so that events it queues are handled in the same frame.
    hook_ = world_.AddPhaseHook(FramePhase::Input, [this](float) {
        if (pump_) {
            pump_();
        }
        Process();
    });
}

InputModule::~InputModule() {
    // The hook captures this, so it must not outlive the module.
    world_.RemovePhaseHook(hook_);
}

void InputModule::PointerDown(int pointerId, glm::vec2 position) {
    queue_.push_back({Kind::Down, pointerId, position, {0, 0}});
}

void InputModule::PointerMove(int pointerId, glm::vec2 position) {
    queue_.push_back({Kind::Move, pointerId, position, {0, 0}});
}

void InputModule::PointerUp(int pointerId, glm::vec2 position) {
    queue_.push_back({Kind::Up, pointerId, position, {0, 0}});
}

void InputModule::Scroll(glm::vec2 position, glm::vec2 delta) {
    queue_.push_back({Kind::Scroll, kMousePointer, position, delta});
}

void InputModule::Tap(glm::vec2 position, int pointerId) {
    PointerDown(pointerId, position);
    PointerUp(pointerId, position);
}

void InputModule::Process() {
    if (queue_.empty()) {
        return;
    }
    // Done once for the batch, before any hit test.
    Canvas::UpdateCanvases(world_);
    // The batch is moved out because a callback may queue more events; those land in the emptied
    // queue and wait for the next Process instead of disturbing this loop.
    std::vector<Event> events = std::move(queue_);
    queue_.clear();
    for (const Event& e : events) {
        if (observer_) {
            observer_(e);
        }
        switch (e.kind) {
            case Kind::Down:
                HandleDown(e);
                break;
            case Kind::Move:
                HandleMove(e);
                break;
            case Kind::Up:
                HandleUp(e);
                break;
            case Kind::Scroll:
                HandleScroll(e);
                break;
        }
    }
}

Component* InputModule::ClickHandlerOf(GameObject* hit) {
    return FindHandler<PointerClickHandler>(hit);
}

GameObject* InputModule::HitAt(glm::vec2 position) const {
    auto hit = Raycaster::Raycast(world_, position);
    return hit ? hit->gameObject : nullptr;
}

void InputModule::HandleDown(const Event& e) {
    if (pointers_.contains(e.pointerId)) {
        // A press without a release before it: finish the old one without a click.
        Event up = e;
        up.kind = Kind::Up;
        pointers_[e.pointerId].eligibleForClick = false;
        HandleUp(up);
    }
    Pointer p;
    p.data.pointerId = e.pointerId;
    p.data.position = p.data.pressPosition = e.position;
    GameObject* hit = HitAt(e.position);
    p.data.hitObject = hit;
    Component* down = FindHandler<PointerDownHandler>(hit);
    p.click = FindHandler<PointerClickHandler>(hit);
    // Without a down handler the click handler stands in as the press target, so it still gets the
    // release if it handles one.
    p.press = down != nullptr ? down : p.click.Get();
    p.drag = FindHandler<DragHandler>(hit);
    auto& stored = pointers_[e.pointerId] = p;
    Send<PointerDownHandler>(down, [&](PointerDownHandler& h) { h.OnPointerDown(stored.data); });
}

void InputModule::HandleMove(const Event& e) {
    auto it = pointers_.find(e.pointerId);
    if (it == pointers_.end()) {
        return;
    }
    Pointer& p = it->second;
    p.data.delta = e.position - p.data.position;
    p.data.position = e.position;
    if (!p.drag) {
        return;
    }
    if (!p.data.dragging) {
        // Measured from the press point in canvas units, not from the last move. A travel of (6,
        // 8) has length 10 and starts the drag; (6, 7) is about 9.2 and doesn't.
        glm::vec2 travel = Canvas::ScreenToCanvas(e.position) - Canvas::ScreenToCanvas(p.data.pressPosition);
        if (glm::length(travel) < kDragThreshold) {
            return;
        }
        p.data.dragging = true;
        p.eligibleForClick = false;
        // A different component that held the press is released now, and clearing it keeps
        // HandleUp from releasing it twice. When the same component takes the drag, its release
        // waits for the real one.
        if (p.press && p.press != p.drag) {
            Send<PointerUpHandler>(p.press.Get(), [&](PointerUpHandler& h) { h.OnPointerUp(p.data); });
            p.press = nullptr;
        }
        // The whole travel so far counts towards the drag.
        p.data.delta = e.position - p.data.pressPosition;
        Send<DragHandler>(p.drag.Get(), [&](DragHandler& h) { h.OnBeginDrag(p.data); });
    }
    Send<DragHandler>(p.drag.Get(), [&](DragHandler& h) { h.OnDrag(p.data); });
}

void InputModule::HandleUp(const Event& e) {
    auto it = pointers_.find(e.pointerId);
    if (it == pointers_.end()) {
        return;
    }
    Pointer p = std::move(it->second);
    // Erased before the callbacks, so IsPointerDown is already false inside them; the local copy
    // keeps the data alive.
    pointers_.erase(it);
    p.data.delta = e.position - p.data.position;
    p.data.position = e.position;
    GameObject* hit = HitAt(e.position);
    p.data.hitObject = hit;
    Send<PointerUpHandler>(p.press.Get(), [&](PointerUpHandler& h) { h.OnPointerUp(p.data); });
    if (p.eligibleForClick && p.click) {
        Component* under = FindHandler<PointerClickHandler>(hit);
        // Compares handlers, not hit objects: pressing one child of a button and releasing over
        // another still clicks.
        if (under != nullptr && under == p.click.Get()) {
            Send<PointerClickHandler>(under, [&](PointerClickHandler& h) { h.OnPointerClick(p.data); });
        }
    }
    if (p.data.dragging) {
        Send<DragHandler>(p.drag.Get(), [&](DragHandler& h) { h.OnEndDrag(p.data); });
    }
}

void InputModule::HandleScroll(const Event& e) {
    PointerEventData data;
    data.pointerId = kMousePointer;
    data.position = e.position;
    data.scrollDelta = e.delta;
    GameObject* hit = HitAt(e.position);
    data.hitObject = hit;
    Send<ScrollHandler>(FindHandler<ScrollHandler>(hit), [&](ScrollHandler& h) { h.OnScroll(data); });
}

}  // namespace engine
