#pragma once

#include <filesystem>
#include <memory>

#include "engine/platform/FileLock.h"
#include "engine/prefs/PrefsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The on-disk store: one SQLite file, `prefs.db`, in the player's data directory.
//
// Table `prefs` (WITHOUT ROWID, PRAGMA user_version = 1):
//   key        TEXT PRIMARY KEY NOT NULL  the key, UTF-8
//   int_value  INTEGER                    set for integer values, within the 32-bit signed range
//   text_value TEXT                       set for text values, UTF-8
// Exactly one of int_value and text_value is non-NULL in every row (CHECK constraints).
//
// The journal is WAL with synchronous=NORMAL: each set is its own committed transaction before it
// returns, so a value survives the process being killed; Save() checkpoints the journal into the
// main file with a sync, which also makes it survive a power cut.
//
// One store per data directory: the store holds an exclusive lock on `prefs.lock` beside the file
// while it is open, so a second game started on the same directory is refused before it reads or
// writes anything there. The lock goes with the process, however it ends.
class SqlitePrefsStore : public PrefsStore {
public:
    static constexpr const char* kFileName = "prefs.db";
    static constexpr const char* kLockName = "prefs.lock";

    // Creates `dataDir` when missing and throws std::runtime_error naming it when it cannot be
    // created or written. A file that is not a readable store of ours is renamed aside with a time
    // stamp (never overwritten), with its journals, an error is logged and a fresh store starts.
    // A fresh store is made as prefs.db.new and renamed into place once whole. Throws, having
    // touched nothing in `dataDir`, when another store holds its lock.
    explicit SqlitePrefsStore(const std::filesystem::path& dataDir);
    ~SqlitePrefsStore() override;
    SqlitePrefsStore(const SqlitePrefsStore&) = delete;
    SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

    bool HasKey(const std::string& key) override;
    std::optional<int32_t> FindInt(const std::string& key) override;
    std::optional<std::string> FindString(const std::string& key) override;
    void SetInt(const std::string& key, int32_t value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    void Save() override;
    void Begin() override;
    void Commit() override;
    void Rollback() override;
    std::vector<PlayerPrefs::Entry> All() override;

    const std::filesystem::path& FilePath() const { return file_; }

private:
    struct Row {
        bool found = false;
        bool isInt = false;
        int32_t intValue = 0;
        std::string textValue;
    };

    // Opens the file and checks it is ours; false (with `reason`) when it is damaged or foreign.
    bool TryOpen(std::string& reason);
    // Makes a new, empty store at the file's place.
    void CreateFresh();
    void MoveAside(const std::string& reason);
    void CloseHandles();
    Row Read(const std::string& key);
    void Exec(const char* sql);
    [[noreturn]] void Fail(const std::string& what, int code);
    // Throws for a write that did not happen: PrefsFullError when the disk is full.
    [[noreturn]] void FailWrite(const std::string& what, int code);
    void TakeLock();

    std::filesystem::path dir_;
    std::filesystem::path file_;
    std::unique_ptr<FileLock> lock_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* putInt_ = nullptr;
    sqlite3_stmt* putText_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
};

}  // namespace engine
