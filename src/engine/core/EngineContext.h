#pragma once

#include <memory>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/input/Keyboard.h"
#include "engine/platform/BrowserOpener.h"
#include "engine/platform/Directories.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/util/RandomStreams.h"

namespace engine {

class Font;

// One run's engine services: directories, random streams, the player's store, the asset catalogue,
// the default font, the screen, the keyboard's receivers and the browser opener. The static calls
// (Screen::width(), PlayerPrefs::GetInt(), ...) reach the current context. Each World makes one
// when it is made and tears it down when it goes, so a fresh world is a fresh run; the services
// are made in the order of the members below and torn down in reverse, after the upper layers'
// slots.
//
// Worlds nest: the context of the world made last is current until that world goes, then the one
// before it is again. With no world, the process's own context is current: code that runs before
// any world (command-line parsing, a tool, a test without a world) still has a screen and a store
// to use, and the next world starts afresh rather than inheriting it.
//
// The program's own state, the same for every run, is not here: the class registry (filled before
// main by static initialisers), the log (one standard error, whose sinks hear every world and none)
// and the objects' ids (never reused in the process, so a handle cannot mistake one world's object
// for another's). Worlds, and so contexts, are made and ended on the main thread; the services
// that other threads may call (the directories, the store) still lock their own state.
class EngineContext {
public:
    // Made current until it goes.
    EngineContext();
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    // The context of the world made last, or the process's when there is none.
    static EngineContext& Current();
    // The context of code that runs while no world exists; made on first use, kept to the end.
    static EngineContext& Process();

    Directories::State& directories() { return directories_; }
    RandomStreams::State& randomStreams() { return randomStreams_; }
    PlayerPrefs::State& prefs() { return prefs_; }
    AssetCatalogue& catalogue() { return catalogue_; }
    std::shared_ptr<Font>& defaultFont() { return defaultFont_; }
    Screen::State& screen() { return screen_; }
    Keyboard::State& keyboard() { return keyboard_; }
    BrowserOpener::State& browserOpener() { return browserOpener_; }

    // A service of an upper layer that lives as long as the context: made (value-initialised) on
    // first use and torn down before the engine's services, the later-made first, so it may use
    // them as it goes. T is best a type of the caller's own, so that no two layers share one.
    template <class T>
    T& Slot() {
        for (auto& slot : slots_) {
            if (slot.type == typeid(T)) {
                return *static_cast<T*>(slot.object.get());
            }
        }
        auto made = std::make_unique<T>();
        T& held = *made;
        slots_.push_back(
            SlotEntry{typeid(T), Owned(made.release(), [](void* p) { delete static_cast<T*>(p); })});
        return held;
    }

private:
    struct ProcessTag {};
    explicit EngineContext(ProcessTag);

    using Owned = std::unique_ptr<void, void (*)(void*)>;
    struct SlotEntry {
        std::type_index type;
        Owned object;
    };

    Directories::State directories_;
    RandomStreams::State randomStreams_;
    PlayerPrefs::State prefs_;
    AssetCatalogue catalogue_;
    std::shared_ptr<Font> defaultFont_;
    Screen::State screen_;
    Keyboard::State keyboard_;
    BrowserOpener::State browserOpener_;
    std::vector<SlotEntry> slots_;
    EngineContext* previous_ = nullptr;
};

}  // namespace engine
