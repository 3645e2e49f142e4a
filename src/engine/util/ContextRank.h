#pragma once

namespace engine {

// The order in which a run's services go when its context goes: the upper layers' first, newest
// first, then the engine's from the bottom of this list up, so that each may still use those above
// it as it goes (the store outlives everything that writes to it). Each engine service names its
// rank here; a service without one is an upper layer's.
enum class ContextRank {
    Directories,
    RandomStreams,
    Prefs,
    Catalogue,
    DefaultFont,
    Screen,
    Keyboard,
    BrowserOpener,
    UpperLayer,
};

}  // namespace engine
