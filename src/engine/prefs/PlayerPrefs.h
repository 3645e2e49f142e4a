#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/util/ContextRank.h"

namespace engine {

class PrefsStore;

// The player's key-value preferences: 32-bit integers and UTF-8 texts under text keys, kept in
// one SQLite file (prefs.db) in the data directory. Every set is committed before it returns.
// Game code uses the static calls; the app opens the store once at start-up.
//
// Reading a key that is absent, or that holds the other kind of value, returns the default.
// Setting a key or text that is not valid UTF-8 throws std::invalid_argument; a store that cannot
// be written throws std::runtime_error (PrefsFullError when the disk is full), so a set that
// returns outside a transaction has been committed. Any call before Open or OpenInMemory throws
// std::logic_error.
//
// A transaction (PrefsTransaction) groups the sets of one decision: they are committed together or
// not at all. Transactions nest: an inner one joins the outer, and only the outermost commits.
class PlayerPrefs {
public:
    // Opens (or creates) the store in `dataDir`. A damaged file is moved aside and reported; a
    // directory that cannot be created or written throws with a clear message.
    static void Open(const std::filesystem::path& dataDir);
    // Opens a store that lives only in memory (tests, tools).
    static void OpenInMemory();
    // Opens a store of the caller's making (tests: a store that fails on cue).
    static void Open(std::unique_ptr<PrefsStore> store);
    static void Close();
    static bool IsOpen();
    // How many writes the store has committed since its world began: a copy of the store kept
    // elsewhere (the browser's IndexedDB) is brought up to date when it changes.
    static uint64_t Writes();

    static bool HasKey(const std::string& key);
    static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    static void SetInt(const std::string& key, int32_t value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Flushes the journal into the file. Inside a transaction the flush waits for its commit.
    static void Save();

    // The raw steps of PrefsTransaction, which callers use instead.
    static void Begin();
    // Commits when this ends the outermost transaction; throws, with everything rolled back, when
    // the commit fails or an inner transaction was rolled back.
    static void Commit();
    static void Rollback();
    static bool InTransaction();

    struct Entry {
        std::string key;
        bool isInt;
        int32_t intValue;
        std::string textValue;
    };
    // Every stored value, ordered by key (automation and tools).
    static std::vector<Entry> All();

    // What one run's store holds, kept by its EngineContext.
    struct State {
        static constexpr ContextRank kContextRank = ContextRank::Prefs;
        // A transaction still open when its run ends is rolled back, as Close does.
        ~State();
        std::mutex mutex;
        std::unique_ptr<PrefsStore> store;
        uint64_t writes = 0;
        // Open transactions, outermost included; 0 outside any.
        int depth = 0;
        // An inner transaction was rolled back: the outermost must not commit.
        bool doomed = false;
        bool saveAfterCommit = false;
    };
};

}  // namespace engine
