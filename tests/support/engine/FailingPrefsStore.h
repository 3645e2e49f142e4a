#pragma once

#include "engine/prefs/MemoryPrefsStore.h"

namespace testsupport {

// A store in memory that runs out of room on cue, as a full disk does: from the nth write on, or
// at the commit of a transaction, it throws engine::PrefsFullError and stores nothing of that
// write. Reads always work.
class FailingPrefsStore : public engine::MemoryPrefsStore {
public:
    // The `n`th write from now (1 = the next) and every later one fails; 0 heals the store.
    void FailFromWrite(int n) { writesLeft_ = n; }
    // Every commit fails (after its writes went through), until set back.
    void FailCommits(bool fail) { failCommits_ = fail; }
    int Writes() const { return writes_; }

    void SetInt(const std::string& key, int32_t value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void Save() override;
    void Commit() override;

private:
    void Write();

    int writesLeft_ = 0;
    bool failCommits_ = false;
    int writes_ = 0;
};

}  // namespace testsupport
