/*
 * Keeps preferences in a map whose values are either an integer or a text. A transaction is a full
 * copy of that map: Begin takes it, Commit discards it and Rollback puts it back.
 */
#include "engine/prefs/MemoryPrefsStore.h"

namespace engine {

bool MemoryPrefsStore::HasKey(const std::string& key) {
    return values_.contains(key);
}

std::optional<int32_t> MemoryPrefsStore::FindInt(const std::string& key) {
    auto it = values_.find(key);
    // A key that holds a text counts as not found here; FindString treats integers likewise.
    if (it == values_.end() || !std::holds_alternative<int32_t>(it->second)) {
        return std::nullopt;
    }
    return std::get<int32_t>(it->second);
}

std::optional<std::string> MemoryPrefsStore::FindString(const std::string& key) {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) {
        return std::nullopt;
    }
    return std::get<std::string>(it->second);
}

void MemoryPrefsStore::SetInt(const std::string& key, int32_t value) {
    // Replaces any earlier value, even one of the other type.
    values_[key] = value;
}

void MemoryPrefsStore::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
}

void MemoryPrefsStore::DeleteKey(const std::string& key) {
    values_.erase(key);
}

void MemoryPrefsStore::DeleteAll() {
    values_.clear();
}

void MemoryPrefsStore::Begin() {
    // There is room for one snapshot, so a second Begin would overwrite the first; PlayerPrefs
    // calls this for the outermost transaction only.
    before_ = values_;
}

void MemoryPrefsStore::Commit() {
    before_.reset();
}

void MemoryPrefsStore::Rollback() {
    // Without an open transaction the values stay as they are.
    if (before_) {
        values_ = std::move(*before_);
        before_.reset();
    }
}

std::vector<PlayerPrefs::Entry> MemoryPrefsStore::All() {
    std::vector<PlayerPrefs::Entry> entries;
    entries.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        if (const auto* number = std::get_if<int32_t>(&value)) {
            entries.push_back({key, true, *number, {}});
        } else {
            entries.push_back({key, false, 0, std::get<std::string>(value)});
        }
    }
    return entries;
}

}  // namespace engine
