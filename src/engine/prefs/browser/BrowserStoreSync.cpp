/*
 * Copies the in-memory file system out to the browser's persistent storage with FS.syncfs,
 * prompted by the store's write count. Install defines the JavaScript functions that FlushNow
 * calls, so it must run before AfterFrame or Flush. The C++ side decides when to ask, and the
 * JavaScript side keeps one sync running at a time.
 */
#include "engine/prefs/browser/BrowserStoreSync.h"

#include <emscripten.h>

#include "engine/prefs/PlayerPrefs.h"

namespace engine {
namespace {

// clang-format off
EM_JS(void, InstallFlush, (), {
    let running = false;
    let again = false;
    const flush = () => {
        if (running) {
            // Requests made during a sync collapse into one: three calls while it runs lead to a
            // single further sync.
            again = true;
            return;
        }
        running = true;
        FS.syncfs(
            false, error => {
                running = false;
                if (error) {
                    err("the saved game could not be written to the browser's storage: " + error);
                    Module.stockroomStoreError = String(error);
                }
                if (again) {
                    again = false;
                    flush();
                } else if (typeof Module.onStoreFlushed === "function") {
                    Module.onStoreFlushed();
                }
            });
    };
    Module.stockroomFlushStore = flush;
    Module.stockroomStoreFlushing = () => running || again;
});

EM_JS(void, FlushNow, (), { Module.stockroomFlushStore(); });
// clang-format on

}  // namespace

uint64_t BrowserStoreSync::flushedWrites_ = 0;

void BrowserStoreSync::Install() {
    InstallFlush();
    flushedWrites_ = PlayerPrefs::IsOpen() ? PlayerPrefs::Writes() : 0;
}

void BrowserStoreSync::AfterFrame() {
    if (!PlayerPrefs::IsOpen()) {
        return;
    }
    const uint64_t writes = PlayerPrefs::Writes();
    if (writes != flushedWrites_) {
        // Recorded when the sync is asked for, not when it ends, so later frames with an unchanged
        // count start nothing.
        flushedWrites_ = writes;
        FlushNow();
    }
}

void BrowserStoreSync::Flush() {
    flushedWrites_ = PlayerPrefs::IsOpen() ? PlayerPrefs::Writes() : flushedWrites_;
    FlushNow();
}

}  // namespace engine
