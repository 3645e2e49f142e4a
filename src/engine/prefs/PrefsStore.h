#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"

namespace engine {

// What the PlayerPrefs facade delegates to: one backing per open store (memory or SQLite).
class PrefsStore {
public:
    virtual ~PrefsStore() = default;

    virtual bool HasKey(const std::string& key) = 0;
    // Empty when the key is absent or holds a text.
    virtual std::optional<int32_t> FindInt(const std::string& key) = 0;
    // Empty when the key is absent or holds an integer.
    virtual std::optional<std::string> FindString(const std::string& key) = 0;
    virtual void SetInt(const std::string& key, int32_t value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    virtual void Save() = 0;
    // One transaction at a time: the sets between Begin and Commit are stored together or, after
    // Rollback or a failed Commit, not at all.
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual std::vector<PlayerPrefs::Entry> All() = 0;
};

}  // namespace engine
