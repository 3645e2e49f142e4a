/*
 * Keeps the current receiver in a function-local static and forwards text and keys to it; ids
 * count up from 1, so 0 can mean that nobody is registered.
 */
#include "engine/input/Keyboard.h"

namespace engine {
namespace {

struct State {
    Keyboard::Receiver receiver;
    int id = 0;
    int nextId = 1;
};

State& The() {
    static State state;
    return state;
}

}  // namespace

int Keyboard::SetReceiver(Receiver receiver) {
    The().receiver = std::move(receiver);
    The().id = The().nextId++;
    return The().id;
}

void Keyboard::ClearReceiver(int id) {
    // The id of a receiver that has since been replaced no longer matches, so its late clean-up
    // leaves the newer one in place.
    if (The().id == id) {
        The().receiver = {};
        The().id = 0;
    }
}

bool Keyboard::HasReceiver() {
    return The().id != 0;
}

void Keyboard::SendText(const std::string& text) {
    auto receiver = The().receiver;  // the receiver may replace itself
    if (receiver.onText) {
        receiver.onText(text);
    }
}

void Keyboard::SendKey(Key key) {
    auto receiver = The().receiver;
    if (receiver.onKey) {
        receiver.onKey(key);
    }
}

}  // namespace engine
