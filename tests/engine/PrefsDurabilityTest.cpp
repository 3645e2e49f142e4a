#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsFullError.h"
#include "engine/prefs/PrefsTransaction.h"
#include "engine/util/Log.h"
#include "support/TempDir.h"

using engine::CapturingLogSink;
using engine::Files;
using engine::LogLevel;
using engine::PlayerPrefs;

namespace {

// Reads one acknowledgement from the child, waiting at most `timeoutMs`; false at end or timeout.
bool ReadAck(int fd, int32_t& value, int timeoutMs) {
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, timeoutMs) <= 0) {
        return false;
    }
    // Writes this small go into a pipe whole, so a full value arrives or none. Once the writer is
    // gone and the pipe is empty, read gives 0 and the result is false.
    return ::read(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
}

TEST(PrefsDurability, EveryAcknowledgedSetSurvivesSigkill) {
    testsupport::TempDir dir;
    PlayerPrefs::Close();
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        try {
            PlayerPrefs::Open(dir.Path());
            for (int32_t i = 0; i < 1'000'000; ++i) {
                PlayerPrefs::SetInt(std::string("k").append(std::to_string(i)), i);
                PlayerPrefs::SetString("last", std::to_string(i));
                if (::write(pipeFds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) {
                    ::_exit(2);
                }
            }
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(3);
    }
    ::close(pipeFds[1]);
    int32_t acked = -1;
    int32_t value = 0;
    while (acked < 300 && ReadAck(pipeFds[0], value, 10'000)) {
        acked = value;
    }
    // Killed while it keeps writing, so the kill lands in the middle of some later set.
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    while (ReadAck(pipeFds[0], value, 0)) {
        acked = value;
    }
    ::close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own with status " << status;
    ASSERT_GE(acked, 300);

    CapturingLogSink log;
    PlayerPrefs::Open(dir.Path());
    for (int32_t i = 0; i <= acked; ++i) {
        ASSERT_EQ(PlayerPrefs::GetInt(std::string("k").append(std::to_string(i)), -1), i)
            << "lost acknowledged key k" << i;
    }
    EXPECT_GE(std::stoi(PlayerPrefs::GetString("last", "-1")), acked);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    PlayerPrefs::Close();
}

// The files of the store's directory, without the probes of its write check.
std::vector<std::string> FileNames(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (!entry.path().filename().string().starts_with(".write-probe")) {
            names.push_back(entry.path().filename().string());
        }
    }
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    return names;
}

// The very first start killed at moments spread over its making of the store: whatever a kill
// leaves, the next start opens without calling anything damaged or moving anything aside.
TEST(PrefsDurability, AFirstStartKilledWhileMakingTheStoreLeavesNoDamage) {
    testsupport::TempDir dir;
    PlayerPrefs::Close();
    for (int i = 0; i < 40; ++i) {
        const auto data = dir / std::to_string(i);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                PlayerPrefs::Open(data);
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        ::usleep(static_cast<useconds_t>(i * 100));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        CapturingLogSink log;
        PlayerPrefs::Open(data);
        PlayerPrefs::SetInt("Coins", i);
        PlayerPrefs::Close();
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << "killed after " << i * 100 << " us";
        EXPECT_EQ(FileNames(data), (std::vector<std::string>{"prefs.db", "prefs.lock"}))
            << "killed after " << i * 100 << " us";
    }
}

// What a start killed half way through making the store leaves is cleared by the next one.
TEST(PrefsDurability, TheLeftoversOfAnUnfinishedStoreAreCleared) {
    testsupport::TempDir dir;
    PlayerPrefs::Close();
    Files::WriteText(dir / "prefs.db.new", "half a database");
    Files::WriteText(dir / "prefs.db.new-journal", std::string(512, 'j'));
    CapturingLogSink log;
    PlayerPrefs::Open(dir.Path());
    PlayerPrefs::SetInt("Coins", 5);
    PlayerPrefs::Close();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(FileNames(dir.Path()), (std::vector<std::string>{"prefs.db", "prefs.lock"}));
}

// Ends at 8232 bytes, the first multiple of the 42-character sentence past 8192. The text does not
// begin with the SQLite header, so this is no database at all.
void WriteGarbage(const std::filesystem::path& file) {
    std::string text;
    while (text.size() < 8192) {
        text += "this file is not a database of anybody's; ";
    }
    Files::WriteText(file, text);
}

// SQLite takes an empty file for a new database and reports nothing, so the store has to notice
// this case by itself.
void WriteEmpty(const std::filesystem::path& file) {
    Files::WriteText(file, "");
}

// Makes a sound SQLite database that holds somebody else's table. Nothing in it is corrupt, so it
// can only be told from a store by its content.
void WriteForeignDatabase(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('keep me');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// Writes 400 values of 200 characters, some 80,000 bytes, then closes the store so that the file
// is complete. Overwriting bytes 8192 to 12287 leaves the SQLite header at the start intact, so
// the damage lies deeper in the file.
void WriteDamagedStore(const std::filesystem::path& file) {
    PlayerPrefs::Open(file.parent_path());
    for (int i = 0; i < 400; ++i) {
        PlayerPrefs::SetString("key" + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
    }
    PlayerPrefs::Close();
    std::vector<uint8_t> bytes = Files::Read(file);
    ASSERT_GT(bytes.size(), 4u * 4096);
    for (size_t i = 2 * 4096; i < 3 * 4096; ++i) {
        bytes[i] = 0x5A;
    }
    Files::Write(file, bytes);
}

// The name becomes part of the test's name, and the test also compares it with "Empty", so
// renaming that case would silently skip a check.
struct DamageCase {
    const char* name;
    void (*make)(const std::filesystem::path&);
};

class PrefsDamagedFile : public testing::TestWithParam<DamageCase> {};

// A journal left beside the damaged file, as a start killed in the middle of a write leaves one.
const std::string kStaleJournal(1024, 'j');

TEST_P(PrefsDamagedFile, IsKeptAsideReportedAndAFreshStoreStarts) {
    testsupport::TempDir dir;
    const auto file = dir / "prefs.db";
    GetParam().make(file);
    // Read before Open touches the file, to be compared later with the copy put aside.
    const std::vector<uint8_t> original = Files::Read(file);
    Files::WriteText(dir / "prefs.db-journal", kStaleJournal);

    {
        // The block ends this sink before the second opening, which has a sink of its own and must
        // count no errors.
        CapturingLogSink log;
        PlayerPrefs::Open(dir.Path());
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(file.string()));
        EXPECT_TRUE(log.Contains("kept as"));
    }
    // The fresh store takes nothing over, not even in the DamagedPage case, where most of the old
    // file is unharmed.
    EXPECT_TRUE(PlayerPrefs::All().empty());
    PlayerPrefs::SetInt("Coins", 42);
    PlayerPrefs::Close();

    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        const std::string name = entry.path().filename().string();
        // Journals put aside carry the same prefix, so they are left out and just the database
        // itself is counted.
        if (name.starts_with("prefs.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-journal")) {
            aside.push_back(entry.path());
        }
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Files::Read(aside[0]), original) << "the damaged file must be kept as it was";
    // Its rollback journal goes with it rather than being played into the fresh store. SQLite
    // itself drops a journal without a valid header once it opens the file; an empty file is
    // refused before that, so its journal is there to be kept.
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.db-journal"));
    if (std::string(GetParam().name) == "Empty") {
        EXPECT_EQ(Files::ReadText(aside[0].string() + "-journal"), kStaleJournal);
    }

    CapturingLogSink log;
    // The damage is dealt with once: the next start finds an ordinary store, reports nothing and
    // still has the value set after the first.
    PlayerPrefs::Open(dir.Path());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 42);
    PlayerPrefs::Close();
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefsDamagedFile,
                         testing::Values(DamageCase{"Garbage", WriteGarbage}, DamageCase{"Empty", WriteEmpty},
                                         DamageCase{"ForeignDatabase", WriteForeignDatabase},
                                         DamageCase{"DamagedPage", WriteDamagedStore}),
                         [](const auto& info) { return std::string(info.param.name); });

// Open must throw an error that names the directory and must leave no half-open store behind.
void ExpectOpenFailsNaming(const std::filesystem::path& dataDir) {
    try {
        PlayerPrefs::Open(dataDir);
        FAIL() << "opening " << dataDir << " should fail";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(dataDir.string()), std::string::npos) << error.what();
    }
    EXPECT_FALSE(PlayerPrefs::IsOpen());
}

TEST(PrefsDataDir, ThatCannotBeCreatedIsAClearErrorAtOpen) {
    testsupport::TempDir dir;
    PlayerPrefs::Close();
    Files::WriteText(dir / "plain-file", "x");
    // A plain file stands where a directory is needed, first as the data directory itself and then
    // as its parent.
    ExpectOpenFailsNaming(dir / "plain-file");
    ExpectOpenFailsNaming(dir / "plain-file" / "stockroom");
}

TEST(PrefsDataDir, ThatCannotBeWrittenIsAClearErrorAtOpen) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind the superuser";
    }
    testsupport::TempDir dir;
    PlayerPrefs::Close();
    std::filesystem::create_directory(dir / "locked");
    // With read and execute but no write the directory can be entered and listed, but no file can
    // be made in it.
    std::filesystem::permissions(dir / "locked",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    ExpectOpenFailsNaming(dir / "locked");
}

// A store the game may read but not write fails at open, as a locked directory does, instead of
// losing every later write. The superuser writes anything, so it checks as an unprivileged user.
TEST(PrefsDataDir, AStoreThatCannotBeWrittenIsAClearErrorAtOpen) {
    testsupport::TempDir dir;
    PlayerPrefs::Close();
    // The store is made while it can still be written and then closed, so the Open under test
    // meets a complete file and fails on its permissions alone.
    PlayerPrefs::Open(dir.Path());
    PlayerPrefs::SetInt("Coins", 7);
    PlayerPrefs::Close();
    std::filesystem::permissions(dir / "prefs.db", std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::group_read |
                                                       std::filesystem::perms::others_read);
    // The directory is opened to everyone so that another user can enter it and write there, which
    // leaves the file as the one obstacle.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
    // True only when Open throws with the file's path and this wording. If it opens after all, the
    // store is closed again and the answer is false.
    auto openFails = [&] {
        try {
            PlayerPrefs::Open(dir.Path());
        } catch (const std::runtime_error& error) {
            return std::string(error.what())
                       .find((dir / "prefs.db").string() + ": the file cannot be written") !=
                   std::string::npos;
        }
        PlayerPrefs::Close();
        return false;
    };
    if (::geteuid() != 0) {
        EXPECT_TRUE(openFails());
        return;
    }
    // Giving up superuser rights cannot be undone, so a child does it and the test process keeps
    // its own for the tests that follow.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // The group is changed first, because after setuid the process no longer has the right to
        // do so.
        bool unprivileged = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
        ::_exit(unprivileged && openFails() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the read-only store opened";
}

// Runs `body` in a child process with `dir` on a small tmpfs of its own, filled until the disk
// refuses one more byte; the child's exit status is the result (77: no tmpfs could be mounted).
int OnAFullDisk(const std::filesystem::path& dir, const std::function<int()>& body) {
    pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=2m") != 0) {
            ::_exit(77);
        }
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void FillDisk(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT, 0644);
    std::vector<char> block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
}

// A decision the disk cannot hold is refused whole, as a full disk, and what was stored before stays.
TEST(PrefsFullDisk, ADecisionThatDoesNotFitIsRefusedWholeAndNamedAFullDisk) {
    testsupport::TempDir dir;
    PlayerPrefs::Close();
    const int result = OnAFullDisk(dir.Path(), [&] {
        PlayerPrefs::Open(dir.Path());
        PlayerPrefs::SetInt("Coins", 7);
        FillDisk(dir / "filler");
        bool full = false;
        try {
            engine::PrefsTransaction decision;
            PlayerPrefs::SetString("IsSignin", "2026-01-01T00:00:00+00:00");
            PlayerPrefs::SetInt("Signin", 1);
            PlayerPrefs::SetString("TxInfo_History", std::string(256 * 1024, 'h'));
            PlayerPrefs::SetInt("Coins", 107);
            decision.Commit();
        } catch (const engine::PrefsFullError&) {
            full = true;
        }
        if (!full) {
            return 1;
        }
        if (PlayerPrefs::GetInt("Coins") != 7 || PlayerPrefs::HasKey("IsSignin") ||
            PlayerPrefs::HasKey("Signin")) {
            return 2;
        }
        // Room again: the store goes on, with nothing of the refused decision.
        std::filesystem::remove(dir / "filler");
        PlayerPrefs::SetInt("Coins", 8);
        PlayerPrefs::Close();
        PlayerPrefs::Open(dir.Path());
        return PlayerPrefs::GetInt("Coins") == 8 && !PlayerPrefs::HasKey("Signin") ? 0 : 3;
    });
    if (result == 77) {
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    EXPECT_EQ(result, 0) << "1: not refused as a full disk, 2: part of it stored, 3: the store did not go on";
}

// One game per data directory: a second store on it is refused while the first is open, in this
// process or another, and the lock goes with a killed process.
TEST(PrefsLock, ASecondGameOnOneDataDirectoryIsRefusedUntilTheFirstEnds) {
    testsupport::TempDir dir;
    PlayerPrefs::Close();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        ::close(ready[0]);
        PlayerPrefs::Open(dir.Path());
        PlayerPrefs::SetInt("Coins", 12);
        int32_t ack = 1;
        (void)!::write(ready[1], &ack, sizeof ack);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    int32_t ack = 0;
    ASSERT_TRUE(ReadAck(ready[0], ack, 10000));
    ::close(ready[0]);
    const auto before = Files::ReadText(dir / "prefs.db");
    try {
        PlayerPrefs::Open(dir.Path());
        ADD_FAILURE() << "a second store opened beside the first";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what())
                      .find("another game is already running on the data directory " + dir.Path().string()),
                  std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_EQ(Files::ReadText(dir / "prefs.db"), before);

    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    PlayerPrefs::Open(dir.Path());
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 12);
    PlayerPrefs::Close();
}

}  // namespace
