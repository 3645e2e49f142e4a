#pragma once

#include <functional>
#include <string>

#include "engine/util/ContextRank.h"

namespace engine {

// Typed text and editing keys from the window, for whoever is taking them (a text field, the
// cash-out page). One receiver at a time. Without one, Escape (a phone's Back key arrives as
// Escape) goes to the back handler, the game's "go back one step", and other keys go nowhere.
class Keyboard {
public:
    enum class Key { Backspace, Enter, Tab, Escape, Delete, Left, Right, Up, Down, Home, End };

    struct Receiver {
        std::function<void(const std::string& text)> onText;
        std::function<void(Key key)> onKey;
    };

    // Returns an id for ClearReceiver; a later receiver replaces an earlier one.
    static int SetReceiver(Receiver receiver);
    // Clears the receiver only if `id` is still the current one.
    static void ClearReceiver(int id);
    static bool HasReceiver();

    // The same for the back handler: one at a time, a later one replaces an earlier one.
    static int SetBackHandler(std::function<void()> handler);
    static void ClearBackHandler(int id);

    // The window's side.
    static void SendText(const std::string& text);
    static void SendKey(Key key);

    // One run's receiver and back handler, kept by its EngineContext.
    struct State {
        static constexpr ContextRank kContextRank = ContextRank::Keyboard;
        Receiver receiver;
        int id = 0;
        std::function<void()> back;
        int backId = 0;
        int nextId = 1;
    };
};

}  // namespace engine
