/*
 * Passes typed text and keys to one run's receiver or back handler, both kept in a State slot of
 * the current EngineContext. Their ids come from one counter that starts at 1, so 0 means none,
 * and clearing with an old id leaves a successor in place.
 */
#include "engine/input/Keyboard.h"

#include "engine/util/EngineContext.h"

namespace engine {
namespace {

Keyboard::State& The() {
    return EngineContext::Current().Slot<Keyboard::State>();
}

}  // namespace

int Keyboard::SetReceiver(Receiver receiver) {
    The().receiver = std::move(receiver);
    The().id = The().nextId++;
    return The().id;
}

void Keyboard::ClearReceiver(int id) {
    if (The().id == id) {
        The().receiver = {};
        The().id = 0;
    }
}

bool Keyboard::HasReceiver() {
    return The().id != 0;
}

int Keyboard::SetBackHandler(std::function<void()> handler) {
    The().back = std::move(handler);
    The().backId = The().nextId++;
    return The().backId;
}

void Keyboard::ClearBackHandler(int id) {
    if (The().backId == id) {
        The().back = {};
        The().backId = 0;
    }
}

void Keyboard::SendText(const std::string& text) {
    auto receiver = The().receiver;  // the receiver may replace itself
    if (receiver.onText) {
        receiver.onText(text);
    }
}

void Keyboard::SendKey(Key key) {
    // A receiver takes every key, even if it has no onKey, so Escape then does not reach the back
    // handler.
    if (The().id != 0) {
        auto receiver = The().receiver;
        if (receiver.onKey) {
            receiver.onKey(key);
        }
        return;
    }
    if (key == Key::Escape) {
        auto back = The().back;  // the handler may replace itself
        if (back) {
            back();
        }
    }
}

}  // namespace engine
