#pragma once

#include <map>
#include <variant>

#include "engine/prefs/PrefsStore.h"

namespace engine {

// A store that lives only as long as the process: tests and tools that must not touch the disk.
class MemoryPrefsStore : public PrefsStore {
public:
    bool HasKey(const std::string& key) override;
    std::optional<int32_t> FindInt(const std::string& key) override;
    std::optional<std::string> FindString(const std::string& key) override;
    void SetInt(const std::string& key, int32_t value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    void Save() override {}
    void Begin() override;
    void Commit() override;
    void Rollback() override;
    std::vector<PlayerPrefs::Entry> All() override;

private:
    using Values = std::map<std::string, std::variant<int32_t, std::string>>;
    Values values_;
    // The values as Begin found them, while a transaction is open.
    std::optional<Values> before_;
};

}  // namespace engine
