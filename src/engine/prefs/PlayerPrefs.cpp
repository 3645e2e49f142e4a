/*
 * Gives the game typed access to one preferences store, SQLite or in memory, held in the current
 * engine context. Calls that use the state take its mutex, and reads and writes go through
 * Require, which throws when no store is open. Nested transactions are counted here and the store
 * sees only the outermost Begin and its end. An inner Rollback dooms the whole transaction, and a
 * Save made inside one waits for the final Commit.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/SqlitePrefsStore.h"
#include "engine/util/EngineContext.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

PlayerPrefs::State& TheState() {
    return EngineContext::Current().Slot<PlayerPrefs::State>();
}

// Using the store before the app opened it is a programming error, not a missing value: say so
// rather than hand back defaults that would later be mistaken for the player's data.
PrefsStore& Require() {
    // Callers hold the state's mutex, and must keep it for as long as they use the returned store.
    auto& state = TheState();
    if (!state.store) {
        throw std::logic_error("PlayerPrefs used before Open or OpenInMemory");
    }
    return *state.store;
}

// Keys and texts are UTF-8 by contract; anything else would reach tools and the page as garbage, so it
// is refused before it can be stored.
bool IsUtf8(const std::string& text) {
    // Decodes each character and checks its value as well as its byte pattern. E2 82 AC has a
    // three-byte lead, so code starts at 2, becomes 130 and then 8364 (0x20AC), which is accepted.
    // Empty text is valid.
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        unsigned char lead = *p++;
        int extra;
        uint32_t code;
        if (lead < 0x80) {
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        // Checked before the loop below, which would otherwise read past the end of a text cut off
        // inside a character.
        if (end - p < extra) {
            return false;
        }
        for (int i = 0; i < extra; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (*p & 0x3F);
        }
        // The smallest code that needs 1, 2 or 3 extra bytes. It rejects longer spellings of a
        // shorter character: C0 80 decodes to 0, below 0x80. Surrogates and codes past 0x10FFFF
        // are refused too.
        static constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
    }
    return true;
}

void RequireUtf8(const std::string& text, const char* what) {
    if (!IsUtf8(text)) {
        throw std::invalid_argument(std::string("PlayerPrefs: the ") + what + " is not valid UTF-8");
    }
}

}  // namespace

void PlayerPrefs::Open(const std::filesystem::path& dataDir) {
    // The store open before goes first: it may hold the lock of the same directory.
    Close();
    Open(std::make_unique<SqlitePrefsStore>(dataDir));
}

void PlayerPrefs::OpenInMemory() {
    Open(std::make_unique<MemoryPrefsStore>());
}

void PlayerPrefs::Open(std::unique_ptr<PrefsStore> store) {
    std::lock_guard lock(TheState().mutex);
    auto& state = TheState();
    state.store = std::move(store);
    state.depth = 0;
    state.doomed = false;
    state.saveAfterCommit = false;
}

// Leaves no transaction half done when the context goes away with one still open.
PlayerPrefs::State::~State() {
    if (store && depth > 0) {
        store->Rollback();
    }
}

void PlayerPrefs::Close() {
    std::lock_guard lock(TheState().mutex);
    auto& state = TheState();
    // An open transaction is undone, not committed. The depth returns to 0, so a Commit that comes
    // afterwards throws and a Rollback does nothing.
    if (state.store && state.depth > 0) {
        state.store->Rollback();
    }
    state.store.reset();
    state.depth = 0;
    state.doomed = false;
    state.saveAfterCommit = false;
}

uint64_t PlayerPrefs::Writes() {
    std::lock_guard lock(TheState().mutex);
    // Goes up after each successful set or delete, and once more for an outermost Commit. Two
    // SetInt calls inside a transaction therefore add 3, and rolling back does not lower the
    // count.
    return TheState().writes;
}

bool PlayerPrefs::IsOpen() {
    std::lock_guard lock(TheState().mutex);
    return TheState().store != nullptr;
}

bool PlayerPrefs::HasKey(const std::string& key) {
    std::lock_guard lock(TheState().mutex);
    return Require().HasKey(key);
}

int32_t PlayerPrefs::GetInt(const std::string& key, int32_t defaultValue) {
    std::lock_guard lock(TheState().mutex);
    return Require().FindInt(key).value_or(defaultValue);
}

void PlayerPrefs::SetInt(const std::string& key, int32_t value) {
    // Refused before the lock is taken, so bad text changes neither the store nor the write count.
    RequireUtf8(key, "key");
    std::lock_guard lock(TheState().mutex);
    Require().SetInt(key, value);
    ++TheState().writes;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    std::lock_guard lock(TheState().mutex);
    auto value = Require().FindString(key);
    return value ? std::move(*value) : defaultValue;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    RequireUtf8(key, "key");
    RequireUtf8(value, "text");
    std::lock_guard lock(TheState().mutex);
    Require().SetString(key, value);
    ++TheState().writes;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    std::lock_guard lock(TheState().mutex);
    Require().DeleteKey(key);
    ++TheState().writes;
}

void PlayerPrefs::DeleteAll() {
    std::lock_guard lock(TheState().mutex);
    Require().DeleteAll();
    ++TheState().writes;
}

void PlayerPrefs::Save() {
    std::lock_guard lock(TheState().mutex);
    if (TheState().depth > 0) {
        // Flushing now would come before the values are committed. Several calls within one
        // transaction end in a single flush.
        TheState().saveAfterCommit = true;
        return;
    }
    Require().Save();
}

void PlayerPrefs::Begin() {
    std::lock_guard lock(TheState().mutex);
    auto& state = TheState();
    if (state.depth == 0) {
        // If the store cannot begin, the exception leaves depth at 0 and no transaction counts as
        // open.
        Require().Begin();
        state.doomed = false;
        state.saveAfterCommit = false;
    }
    ++state.depth;
}

void PlayerPrefs::Commit() {
    std::lock_guard lock(TheState().mutex);
    auto& state = TheState();
    if (state.depth == 0) {
        throw std::logic_error("PlayerPrefs::Commit without a transaction");
    }
    // An inner Commit only lowers the depth; nothing is final until the outermost one.
    if (--state.depth > 0) {
        return;
    }
    PrefsStore& store = Require();
    // After Begin, Begin, Rollback, Commit the depth is 0 and doomed is set, so this last Commit
    // undoes everything and throws. The caller thus learns that its own steps were not stored
    // either.
    if (state.doomed) {
        state.doomed = false;
        store.Rollback();
        throw std::runtime_error("PlayerPrefs: a step of the transaction failed; none of it was stored");
    }
    store.Commit();
    ++state.writes;
    // The request is cleared as it is read, so a failed flush is not carried over to the next
    // transaction.
    if (std::exchange(state.saveAfterCommit, false)) {
        // The values are committed; a flush that fails now costs durability against a power cut
        // only, not the decision.
        try {
            store.Save();
        } catch (const std::exception& e) {
            Log::Warning(std::string("PlayerPrefs: committed, but the flush failed: ") + e.what());
        }
    }
}

void PlayerPrefs::Rollback() {
    std::lock_guard lock(TheState().mutex);
    auto& state = TheState();
    // Harmless without a transaction, so cleanup code may call it even after a Commit that threw.
    if (state.depth == 0) {
        return;
    }
    if (--state.depth > 0) {
        // The store has one transaction and cannot undo just the inner part, so the outermost
        // Commit has to fail instead.
        state.doomed = true;
        return;
    }
    state.doomed = false;
    state.saveAfterCommit = false;
    Require().Rollback();
}

bool PlayerPrefs::InTransaction() {
    std::lock_guard lock(TheState().mutex);
    // Stays true for a doomed transaction until its outermost Commit or Rollback.
    return TheState().depth > 0;
}

std::vector<PlayerPrefs::Entry> PlayerPrefs::All() {
    std::lock_guard lock(TheState().mutex);
    return Require().All();
}

}  // namespace engine
