#include "engine/prefs/PlayerPrefs.h"

#include <memory>
#include <mutex>
#include <stdexcept>

#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/SqlitePrefsStore.h"

namespace engine {
namespace {

struct PrefsState {
    std::mutex mutex;
    std::unique_ptr<PrefsStore> store;
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

// Using the store before the app opened it is a programming error, not a missing value: say so
// rather than hand back defaults that would later be mistaken for the player's data.
PrefsStore& Require() {
    auto& state = State();
    if (!state.store) {
        throw std::logic_error("PlayerPrefs used before Open or OpenInMemory");
    }
    return *state.store;
}

}  // namespace

void PlayerPrefs::Open(const std::filesystem::path& dataDir) {
    auto store = std::make_unique<SqlitePrefsStore>(dataDir);
    std::lock_guard lock(State().mutex);
    State().store = std::move(store);
}

void PlayerPrefs::OpenInMemory() {
    std::lock_guard lock(State().mutex);
    State().store = std::make_unique<MemoryPrefsStore>();
}

void PlayerPrefs::Close() {
    std::lock_guard lock(State().mutex);
    State().store.reset();
}

bool PlayerPrefs::IsOpen() {
    std::lock_guard lock(State().mutex);
    return State().store != nullptr;
}

bool PlayerPrefs::HasKey(const std::string& key) {
    std::lock_guard lock(State().mutex);
    return Require().HasKey(key);
}

int32_t PlayerPrefs::GetInt(const std::string& key, int32_t defaultValue) {
    std::lock_guard lock(State().mutex);
    return Require().FindInt(key).value_or(defaultValue);
}

void PlayerPrefs::SetInt(const std::string& key, int32_t value) {
    std::lock_guard lock(State().mutex);
    Require().SetInt(key, value);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    std::lock_guard lock(State().mutex);
    auto value = Require().FindString(key);
    return value ? std::move(*value) : defaultValue;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    std::lock_guard lock(State().mutex);
    Require().SetString(key, value);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    std::lock_guard lock(State().mutex);
    Require().DeleteKey(key);
}

void PlayerPrefs::DeleteAll() {
    std::lock_guard lock(State().mutex);
    Require().DeleteAll();
}

void PlayerPrefs::Save() {
    std::lock_guard lock(State().mutex);
    Require().Save();
}

std::vector<PlayerPrefs::Entry> PlayerPrefs::All() {
    std::lock_guard lock(State().mutex);
    return Require().All();
}

}  // namespace engine
