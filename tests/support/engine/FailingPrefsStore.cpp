/*
 * Makes an in-memory store run full on cue: both setters pass through Write first, so a refused
 * value never reaches the base class.
 */
#include "support/engine/FailingPrefsStore.h"

#include "engine/prefs/PrefsFullError.h"

namespace testsupport {

void FailingPrefsStore::Write() {
    ++writes_;
    // After FailFromWrite(2) the first write leaves 1 and passes; the second reaches 0 and throws.
    // At 0 the countdown is skipped.
    if (writesLeft_ > 0 && --writesLeft_ == 0) {
        writesLeft_ = 1;  // stays full
        throw engine::PrefsFullError("database or disk is full (test store)");
    }
}

void FailingPrefsStore::SetInt(const std::string& key, int32_t value) {
    Write();
    MemoryPrefsStore::SetInt(key, value);
}

void FailingPrefsStore::SetString(const std::string& key, const std::string& value) {
    Write();
    MemoryPrefsStore::SetString(key, value);
}

void FailingPrefsStore::Save() {
    if (writesLeft_ == 1) {
        throw engine::PrefsFullError("database or disk is full (test store)");
    }
}

void FailingPrefsStore::Commit() {
    if (failCommits_) {
        // Undoes the transaction's writes before the caller learns of the failure.
        Rollback();
        throw engine::PrefsFullError("database or disk is full (test store)");
    }
    MemoryPrefsStore::Commit();
}

}  // namespace testsupport
