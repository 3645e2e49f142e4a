#pragma once

#include <cstdint>

namespace engine {

// Keeps the browser's IndexedDB copy of the data directory (/data, an IDBFS mount the page restored
// before the game started) up to date: after a frame in which the store committed a write, and
// whenever the page asks (it is hidden or closing). A flush runs in the background; one asked for
// meanwhile follows it, so every committed write reaches IndexedDB.
class BrowserStoreSync {
public:
    // Makes Module.stockroomFlushStore() for the page.
    static void Install();
    // Starts a flush when the store has committed writes since the last one.
    static void AfterFrame();
    // Starts a flush now (or right after the one under way).
    static void Flush();

private:
    static uint64_t flushedWrites_;
};

}  // namespace engine
