#include "engine/prefs/SqlitePrefsStore.h"

#include <sqlite3.h>

#include <limits>
#include <stdexcept>
#include <system_error>

#include "engine/platform/Files.h"
#include "engine/prefs/PrefsFullError.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

// Must equal the user_version that kCreateSchema writes. If only one of the two changed, TryOpen
// would reject even a store just made, and the constructor would throw.
constexpr int kSchemaVersion = 1;

// In the browser no other process can open the file, and its file system has no shared memory for
// WAL's index: an exclusive connection keeps that index in its own memory instead.
int HoldAlone([[maybe_unused]] sqlite3* db) {
#ifdef __EMSCRIPTEN__
    return sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
#else
    return SQLITE_OK;
#endif
}

// Run both by CreateFresh and by TryOpen on a valid database that is still blank. The last CHECK
// compares two truth values, so a row with both columns NULL (1 <> 1) or both set (0 <> 0) is
// refused.
constexpr const char* kCreateSchema =
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " int_value INTEGER CHECK (int_value IS NULL OR (typeof(int_value) = 'integer'"
    "   AND int_value BETWEEN -2147483648 AND 2147483647)),"
    " text_value TEXT CHECK (text_value IS NULL OR typeof(text_value) = 'text'),"
    " CHECK ((int_value IS NULL) <> (text_value IS NULL))"
    ") WITHOUT ROWID;"
    "PRAGMA user_version = 1;";

// Damage that renaming the file cures. Anything else (a lock held by another process, a full
// disk, an I/O fault) would recur with a fresh file too, so it is reported instead.
bool IsDamage(int code) {
    // Extended result codes keep the primary code in their low byte, so 267 (SQLITE_CORRUPT_VTAB)
    // masks to 11, SQLITE_CORRUPT, and matches here.
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_CANTOPEN:
        case SQLITE_SCHEMA:
        case SQLITE_ERROR:
        case SQLITE_FORMAT:
            return true;
        default:
            return false;
    }
}

// Carries the SQLite code along with the message, so that TryOpen's catch can pass it to IsDamage.
// It does not leave TryOpen: that either returns false or throws a plain runtime_error with the
// file's path.
class OpenFailure : public std::runtime_error {
public:
    OpenFailure(const std::string& message, int code) : std::runtime_error(message), code(code) {}
    int code;
};

// Binds to ?1, the parameter that the select, both puts and the delete all use for the key. The
// length is passed, so the text needs no terminator.
void BindKey(sqlite3_stmt* statement, const std::string& key) {
    // The key outlives the statement's use (Use resets it before the caller's string can go).
    sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Statements are kept prepared for the life of the store; this puts one back for its next use.
class Use {
public:
    explicit Use(sqlite3_stmt* statement) : statement_(statement) {}
    ~Use() {
        // Binding to a statement that has not been reset is refused. Read also stops at its first
        // row, and without the reset its read transaction would stay open.
        sqlite3_reset(statement_);
        // A reset alone keeps the bindings, which would leave the statement pointing at the
        // caller's key after that string is gone.
        sqlite3_clear_bindings(statement_);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

private:
    sqlite3_stmt* statement_;
};

}  // namespace

SqlitePrefsStore::SqlitePrefsStore(const std::filesystem::path& dataDir)
    : dir_(dataDir), file_(dataDir / kFileName) {
    TakeLock();
    Files::EnsureWritableDirectory(dir_);
    std::error_code error;
    if (!std::filesystem::exists(file_, error) && !error) {
        CreateFresh();
    }
    std::string reason;
    if (TryOpen(reason)) {
        return;
    }
    MoveAside(reason);
    CreateFresh();
    if (!TryOpen(reason)) {
        CloseHandles();
        throw std::runtime_error("cannot create a fresh preferences store at " + file_.string() + ": " +
                                 reason);
    }
}

SqlitePrefsStore::~SqlitePrefsStore() {
    // TryOpen has turned checkpointing on close back on, so closing the last connection also folds
    // the journal into the main file.
    CloseHandles();
}

void SqlitePrefsStore::TakeLock() {
    // Before anything else: a second game must not even move a file it takes for damaged aside.
    std::error_code error;
    std::filesystem::create_directories(dir_, error);
    try {
        lock_ = FileLock::TryTake(dir_ / kLockName);
    } catch (const std::runtime_error&) {
        // A directory that cannot be made or written has a clearer message of its own.
        Files::EnsureWritableDirectory(dir_);
        throw;
    }
    if (!lock_) {
        throw std::runtime_error("another game is already running on the data directory " + dir_.string() +
                                 "; only one game at a time can use it (close the other one first)");
    }
}

// Leaves every pointer null, and SQLite ignores null in both calls, so this may run on a
// half-opened store and more than once.
void SqlitePrefsStore::CloseHandles() {
    for (sqlite3_stmt** statement : {&select_, &putInt_, &putText_, &delete_, &deleteAll_, &all_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    // The statements have to be finalized first: sqlite3_close refuses with SQLITE_BUSY while one
    // remains, and the connection would stay open.
    sqlite3_close(db_);
    db_ = nullptr;
}

bool SqlitePrefsStore::TryOpen(std::string& reason) {
    try {
        // SQLite takes an empty file for a new database; ours never is one, so it was cut short.
        std::error_code error;
        if (std::filesystem::is_regular_file(file_, error) && std::filesystem::file_size(file_, error) == 0 &&
            !error) {
            throw OpenFailure("the file is empty", SQLITE_NOTADB);
        }
        int code = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        code = code == SQLITE_OK ? HoldAlone(db_) : code;
        if (code != SQLITE_OK) {
            Fail("cannot open", code);
        }
        // SQLite falls back to reading a file it may not write; every later write would then fail.
        if (sqlite3_db_readonly(db_, "main") == 1) {
            throw OpenFailure("the file cannot be written", SQLITE_READONLY);
        }
        sqlite3_extended_result_codes(db_, 1);
        // Until the file is known to be ours, closing it must not fold its journal into it.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(db_, 2000);

        std::string mode;
        std::string check;
        int version = -1;
        int tables = 0;
        auto read = [this](const char* sql, auto&& take) {
            sqlite3_stmt* statement = nullptr;
            int rc = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
            while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
                take(statement);
                rc = SQLITE_OK;
            }
            sqlite3_finalize(statement);
            if (rc != SQLITE_DONE) {
                Fail(sql, rc);
            }
        };
        auto text = [](sqlite3_stmt* s) {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            return std::string(p ? p : "");
        };
        read("PRAGMA quick_check", [&](sqlite3_stmt* s) {
            if (check.empty()) {
                check = text(s);
            }
        });
        if (check != "ok") {
            throw OpenFailure("integrity check failed: " + check, SQLITE_CORRUPT);
        }
        read("PRAGMA user_version", [&](sqlite3_stmt* s) { version = sqlite3_column_int(s, 0); });
        read("SELECT count(*) FROM sqlite_schema",
             [&](sqlite3_stmt* s) { tables = sqlite3_column_int(s, 0); });
        if (version == 0 && tables == 0) {
            Exec("BEGIN IMMEDIATE");
            Exec(kCreateSchema);
            Exec("COMMIT");
        } else if (version != kSchemaVersion) {
            throw OpenFailure(
                "not a preferences store of this game (schema version " + std::to_string(version) + ")",
                SQLITE_FORMAT);
        }

        auto prepare = [this](const char* sql, sqlite3_stmt** statement) {
            int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
            if (rc != SQLITE_OK) {
                Fail(sql, rc);
            }
        };
        prepare("SELECT int_value, text_value FROM prefs WHERE key = ?1", &select_);
        prepare("INSERT OR REPLACE INTO prefs (key, int_value, text_value) VALUES (?1, ?2, NULL)", &putInt_);
        prepare("INSERT OR REPLACE INTO prefs (key, int_value, text_value) VALUES (?1, NULL, ?2)", &putText_);
        prepare("DELETE FROM prefs WHERE key = ?1", &delete_);
        prepare("DELETE FROM prefs", &deleteAll_);
        prepare("SELECT key, int_value, text_value FROM prefs ORDER BY key", &all_);
        // Only now is the file known to be ours (or new) and may be changed.
        read("PRAGMA journal_mode = WAL", [&](sqlite3_stmt* s) { mode = text(s); });
        if (mode != "wal") {
            throw OpenFailure("the journal cannot be switched to WAL (mode " + mode + ")", SQLITE_IOERR);
        }
        Exec("PRAGMA synchronous = NORMAL");
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        return true;
    } catch (const OpenFailure& failure) {
        CloseHandles();
        if (!IsDamage(failure.code)) {
            throw std::runtime_error("cannot open the preferences store " + file_.string() + ": " +
                                     failure.what());
        }
        reason = failure.what();
        return false;
    }
}

void SqlitePrefsStore::CreateFresh() {
    // Made under a passing name and renamed into place once whole: a start killed half way
    // leaves only the passing files, never a prefs.db that the next start must take for damage.
    const std::filesystem::path making = file_.string() + ".new";
    std::error_code error;
    for (const char* companion : {"", "-journal", "-wal", "-shm"}) {
        std::filesystem::remove(making.string() + companion, error);
        if (error) {
            throw std::runtime_error("cannot remove " + making.string() + companion +
                                     ", left by a start that did not finish: " + error.message());
        }
    }
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(making.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    code = code == SQLITE_OK ? HoldAlone(db) : code;
    char* message = nullptr;
    // The file being made needs no rollback journal: it is renamed into place only once whole, and
    // a start that dies before then leaves only passing files, which the next removes. Its schema
    // is written unsynced; switching it to WAL then syncs the whole file once, before the rename,
    // and leaves nothing for the first open to write: one sync where a journalled make and a
    // later switch took eight.
    if (code == SQLITE_OK) {
        code = sqlite3_exec(
            db,
            (std::string("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN IMMEDIATE;") +
             kCreateSchema + "COMMIT; PRAGMA synchronous = FULL; PRAGMA journal_mode = WAL;")
                .c_str(),
            nullptr, nullptr, &message);
    }
    std::string detail = message != nullptr ? message : sqlite3_errstr(code);
    sqlite3_free(message);
    if (sqlite3_close(db) != SQLITE_OK && code == SQLITE_OK) {
        code = SQLITE_ERROR;
        detail = "cannot close it";
    }
    if (code != SQLITE_OK) {
        throw std::runtime_error("cannot create the preferences store " + making.string() + ": " + detail);
    }
    std::filesystem::rename(making, file_, error);
    if (error) {
        throw std::runtime_error("cannot move the new preferences store into place as " + file_.string() +
                                 ": " + error.message());
    }
}

// Keeps the bad file for inspection and frees its name for CreateFresh. A rename that fails
// throws, which stops the constructor before a fresh store could take the old one's place.
void SqlitePrefsStore::MoveAside(const std::string& reason) {
    const std::filesystem::path aside = Files::AsideName(file_, "corrupt");
    std::error_code error;
    if (std::filesystem::exists(file_, error)) {
        std::filesystem::rename(file_, aside, error);
        if (error) {
            throw std::runtime_error("the preferences store " + file_.string() +
                                     " is unreadable and cannot be moved aside: " + error.message());
        }
    }
    // The journals belong to the damaged file and must not be replayed into the fresh one.
    for (const char* suffix : {"-wal", "-journal"}) {
        std::filesystem::path journal = file_.string() + suffix;
        if (std::filesystem::exists(journal, error)) {
            std::filesystem::rename(journal, aside.string() + suffix, error);
            if (error) {
                throw std::runtime_error("cannot move aside the journal " + journal.string() + ": " +
                                         error.message());
            }
        }
    }
    // This is only an index that SQLite can rebuild from the -wal file, so it is not kept.
    std::filesystem::remove(file_.string() + "-shm", error);
    Log::Error("preferences store " + file_.string() + " is unreadable (" + reason + "); kept as " +
               aside.string() + ", starting a fresh store");
}

void SqlitePrefsStore::Exec(const char* sql) {
    char* message = nullptr;
    int code = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errstr(code);
        sqlite3_free(message);
        throw OpenFailure(text, code);
    }
}

// The connection's message is more precise than the code's general text, so it is preferred
// whenever there is a connection.
void SqlitePrefsStore::Fail(const std::string& what, int code) {
    std::string detail = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    throw OpenFailure(what + ": " + detail, code);
}

void SqlitePrefsStore::FailWrite(const std::string& what, int code) {
    // A refused bind leaves no message on the connection; the code still says what went wrong.
    const bool described = db_ != nullptr && sqlite3_extended_errcode(db_) == code;
    const std::string message =
        what + " in " + file_.string() + ": " + (described ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
    if ((code & 0xff) == SQLITE_FULL) {
        throw PrefsFullError(message);
    }
    throw std::runtime_error(message);
}

// The one lookup behind HasKey, FindInt and FindString. An absent key is no error: it gives a Row
// with `found` false. The Use comes first so that the statement is reset on each way out, the
// throw included.
SqlitePrefsStore::Row SqlitePrefsStore::Read(const std::string& key) {
    Use use(select_);
    BindKey(select_, key);
    Row row;
    int code = sqlite3_step(select_);
    if (code == SQLITE_DONE) {
        return row;
    }
    if (code != SQLITE_ROW) {
        throw std::runtime_error("cannot read \"" + key + "\" from " + file_.string() + ": " +
                                 sqlite3_errmsg(db_));
    }
    row.found = true;
    if (sqlite3_column_type(select_, 0) != SQLITE_NULL) {
        sqlite3_int64 value = sqlite3_column_int64(select_, 0);
        if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
            // Only a tool that bypassed the table's checks can put this here; refuse to wrap it.
            Log::Error("preferences key \"" + key + "\" holds " + std::to_string(value) +
                       ", outside the 32-bit range; it reads as absent");
            return row;
        }
        row.isInt = true;
        row.intValue = static_cast<int32_t>(value);
    } else {
        // Taking the bytes with their length keeps text that contains a NUL whole. SQLite may give
        // a null pointer for an empty text, hence the "".
        const auto* text = static_cast<const char*>(sqlite3_column_blob(select_, 1));
        row.textValue.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(select_, 1)));
    }
    return row;
}

bool SqlitePrefsStore::HasKey(const std::string& key) {
    return Read(key).found;
}

std::optional<int32_t> SqlitePrefsStore::FindInt(const std::string& key) {
    Row row = Read(key);
    if (!row.found || !row.isInt) {
        return std::nullopt;
    }
    return row.intValue;
}

std::optional<std::string> SqlitePrefsStore::FindString(const std::string& key) {
    Row row = Read(key);
    if (!row.found || row.isInt) {
        return std::nullopt;
    }
    // A member is not moved implicitly on return, so without std::move the text would be copied.
    return std::move(row.textValue);
}

void SqlitePrefsStore::SetInt(const std::string& key, int32_t value) {
    Use use(putInt_);
    BindKey(putInt_, key);
    sqlite3_bind_int64(putInt_, 2, value);
    int code = sqlite3_step(putInt_);
    if (code != SQLITE_DONE) {
        FailWrite("cannot store \"" + key + "\"", code);
    }
}

void SqlitePrefsStore::SetString(const std::string& key, const std::string& value) {
    Use use(putText_);
    BindKey(putText_, key);
    int code = sqlite3_bind_text64(putText_, 2, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (code == SQLITE_OK) {
        code = sqlite3_step(putText_);
    }
    if (code != SQLITE_DONE) {
        FailWrite("cannot store \"" + key + "\" (" + std::to_string(value.size()) + " bytes)", code);
    }
}

// Deleting a key that is absent changes no row and still ends in SQLITE_DONE, so it succeeds.
void SqlitePrefsStore::DeleteKey(const std::string& key) {
    Use use(delete_);
    BindKey(delete_, key);
    int code = sqlite3_step(delete_);
    if (code != SQLITE_DONE) {
        throw std::runtime_error("cannot delete \"" + key + "\" from " + file_.string() + ": " +
                                 sqlite3_errmsg(db_));
    }
}

void SqlitePrefsStore::DeleteAll() {
    Use use(deleteAll_);
    int code = sqlite3_step(deleteAll_);
    if (code != SQLITE_DONE) {
        throw std::runtime_error("cannot clear " + file_.string() + ": " + sqlite3_errmsg(db_));
    }
}

void SqlitePrefsStore::Save() {
    int code = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (code != SQLITE_OK) {
        FailWrite("cannot flush", code);
    }
}

void SqlitePrefsStore::Begin() {
    // IMMEDIATE takes the write lock now, so a decision never fails half way for want of it.
    if (int code = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); code != SQLITE_OK) {
        FailWrite("cannot begin a transaction", code);
    }
}

void SqlitePrefsStore::Commit() {
    int code = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) {
        return;
    }
    // A commit that failed may leave the transaction open (a full disk does): nothing of it may be
    // committed later by another step.
    const std::string detail = sqlite3_errmsg(db_);
    Rollback();
    if ((code & 0xff) == SQLITE_FULL) {
        throw PrefsFullError("cannot commit to " + file_.string() + ": " + detail);
    }
    throw std::runtime_error("cannot commit to " + file_.string() + ": " + detail);
}

void SqlitePrefsStore::Rollback() {
    if (sqlite3_get_autocommit(db_) == 0) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

std::vector<PlayerPrefs::Entry> SqlitePrefsStore::All() {
    Use use(all_);
    std::vector<PlayerPrefs::Entry> entries;
    int code;
    while ((code = sqlite3_step(all_)) == SQLITE_ROW) {
        // Value-initialised, so the field of the other kind reads as 0 or empty.
        PlayerPrefs::Entry entry{};
        const auto* key = static_cast<const char*>(sqlite3_column_blob(all_, 0));
        entry.key.assign(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(all_, 0)));
        if (sqlite3_column_type(all_, 1) != SQLITE_NULL) {
            sqlite3_int64 value = sqlite3_column_int64(all_, 1);
            // Left out because Entry cannot hold it: 2147483648 would wrap to -2147483648.
            if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
                continue;
            }
            entry.isInt = true;
            entry.intValue = static_cast<int32_t>(value);
        } else {
            const auto* text = static_cast<const char*>(sqlite3_column_blob(all_, 2));
            entry.textValue.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(all_, 2)));
        }
        entries.push_back(std::move(entry));
    }
    // The loop also ends on an error, and a partial list must not pass for the whole.
    if (code != SQLITE_DONE) {
        throw std::runtime_error("cannot list " + file_.string() + ": " + sqlite3_errmsg(db_));
    }
    return entries;
}

}  // namespace engine
