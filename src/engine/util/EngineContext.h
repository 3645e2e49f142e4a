#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/util/ContextRank.h"

namespace engine {

// One run's services: the directories, random streams, the player's store, the asset catalogue,
// the default font, the screen, the keyboard's receivers, the browser opener, and what the upper
// layers keep per run. The static calls (Screen::width(), PlayerPrefs::GetInt(), ...) reach the
// current context. Each World makes one when it is made and tears it down when it goes, so a fresh
// world is a fresh run. A service is made on first use and torn down with the context, in the
// order ContextRank gives.
//
// Worlds nest: the context of the world made last is current until that world goes, then the one
// before it is again. With no world, the process's own context is current: code that runs before
// any world (command-line parsing, a tool, a test without a world) still has a screen and a store
// to use, and the next world starts afresh rather than inheriting it.
//
// The program's own state, the same for every run, is not here: the class registry (filled before
// main by static initialisers), the log (one standard error, whose sinks hear every world and none)
// and the objects' ids (never reused in the process, so a handle cannot mistake one world's object
// for another's). Main thread only, like the services it holds.
//
// The context knows no service by its type, so that every tier of the engine can keep its state
// here: a service is a type of its own (best one no other layer shares), value-initialised, that
// may name its rank as `static constexpr ContextRank kContextRank`.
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

    // The service of type T, made on first use.
    template <class T>
    T& Slot() {
        const size_t index = IndexOf<T>();
        if (index < byIndex_.size() && byIndex_[index] != nullptr) {
            return *static_cast<T*>(byIndex_[index]);
        }
        Owned made(new T(), [](void* p) { delete static_cast<T*>(p); });
        return *static_cast<T*>(Keep(index, RankOf<T>(), std::move(made)));
    }

private:
    struct ProcessTag {};
    explicit EngineContext(ProcessTag);

    using Owned = std::unique_ptr<void, void (*)(void*)>;
    struct Held {
        size_t index;
        ContextRank rank;
        Owned object;
    };

    // Each service type's place in byIndex_, the same in every context.
    static size_t NextIndex();
    template <class T>
    static size_t IndexOf() {
        static const size_t index = NextIndex();
        return index;
    }
    template <class T>
    static constexpr ContextRank RankOf() {
        if constexpr (requires { T::kContextRank; }) {
            return T::kContextRank;
        } else {
            return ContextRank::UpperLayer;
        }
    }
    void* Keep(size_t index, ContextRank rank, Owned object);

    std::vector<Held> held_;      // in the order they were made
    std::vector<void*> byIndex_;  // by service type
    EngineContext* previous_ = nullptr;
};

}  // namespace engine
