/*
 * Exercises the file, directory, device id and shared library helpers against the real file system
 * and process environment. The file tests work in temporary directories and check what is left on
 * disk as well as what is returned. The directory tests change environment variables and the
 * shared settings of Directories, so their fixture puts the variables back and resets the
 * settings. Failures are expected as std::runtime_error with a text that names the path, library
 * or symbol concerned.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "engine/platform/DeviceId.h"
#include "engine/platform/Directories.h"
#include "engine/platform/Files.h"
#include "engine/platform/SharedLibrary.h"
#include "engine/util/Log.h"
#include "support/TempDir.h"

using engine::CapturingLogSink;
using engine::DeviceId;
using engine::Directories;
using engine::Files;
using engine::LogLevel;

namespace {

// Takes the failing call as a lambda so that it runs inside the try block. FAIL records the
// failure and returns from the function, which is why the helper has to be void. An exception of
// another type passes through and fails the test.
void ExpectErrorNaming(const std::filesystem::path& path, const auto& action) {
    try {
        action();
        FAIL() << "expected an error about " << path;
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
    }
}

TEST(PlatformFiles, WriteReplacesWholeAndLeavesNoTemporaryFiles) {
    testsupport::TempDir dir;
    const auto file = dir / "index.html";
    Files::WriteText(file, "first version, longer than the second");
    // The relaxed write must replace the content as fully as the default one: no tail of the
    // longer first text may remain.
    Files::WriteText(file, "second", Files::Sync::Relaxed);
    EXPECT_EQ(Files::ReadText(file), "second");
    // Bytes 0, 10 and 13 would be the first to suffer from C string handling or newline
    // translation, so they show that the data passes unchanged.
    std::vector<uint8_t> binary = {0, 255, 10, 13, 0};
    Files::Write(file, binary);
    EXPECT_EQ(Files::Read(file), binary);
    Files::WriteText(file, "");
    EXPECT_TRUE(Files::Read(file).empty());
    // Four writes to one name must leave one entry; a second entry would be a temporary file left
    // behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(PlatformFiles, FailuresNameThePath) {
    testsupport::TempDir dir;
    ExpectErrorNaming(dir / "missing", [&] { Files::Read(dir / "missing"); });
    // On Linux a directory can be opened for reading and fails only at the read itself, so this is
    // another failure than that of the missing file above.
    ExpectErrorNaming(dir.Path(), [&] { Files::Read(dir.Path()); });
    ExpectErrorNaming(dir / "no-dir" / "f", [&] { Files::WriteText(dir / "no-dir" / "f", "x"); });
    Files::WriteText(dir / "file", "x");
    // A plain file stands in the way twice, first as the parent of the wanted directory and then
    // as the directory itself. It must not be removed to make room, so its content is read again
    // at the end.
    ExpectErrorNaming(dir / "file" / "sub", [&] { Files::EnsureWritableDirectory(dir / "file" / "sub"); });
    ExpectErrorNaming(dir / "file", [&] { Files::EnsureWritableDirectory(dir / "file"); });
    EXPECT_EQ(Files::ReadText(dir / "file"), "x");
}

TEST(PlatformFiles, CreateOnceKeepsTheFirstAndAsideNamesAreFree) {
    testsupport::TempDir dir;
    const auto file = dir / "device_id";
    EXPECT_TRUE(Files::CreateOnce(file, "first"));
    // False means that another text was there first; it is an ordinary answer, not an error, and
    // the stored text stays.
    EXPECT_FALSE(Files::CreateOnce(file, "second"));
    EXPECT_EQ(Files::ReadText(file), "first");

    const auto aside = Files::AsideName(file, "invalid");
    EXPECT_TRUE(aside.filename().string().starts_with("device_id.invalid-"));
    // Once the proposed name is in use, the same request has to yield a different one.
    Files::WriteText(aside, "taken");
    const auto next = Files::AsideName(file, "invalid");
    EXPECT_NE(next, aside);
    EXPECT_FALSE(std::filesystem::exists(next));
}

// Sets environment variables for one test and puts them back afterwards.
class PlatformDirectories : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            // The value is copied because later setenv calls may overwrite what getenv points to.
            // A null result is kept as nullopt, so that TearDown can unset the variable again
            // instead of leaving it empty.
            const char* value = ::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        // A directory set by an earlier test would take precedence over the environment and hide
        // what these tests change.
        Directories::ResetToDefaults();
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        Directories::ResetToDefaults();
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(PlatformDirectories, DefaultsFollowTheXdgBaseDirectories) {
    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    ::setenv("XDG_CACHE_HOME", "/cache/home", 1);
    EXPECT_EQ(Directories::Data(), "/data/home/stockroom");
    EXPECT_EQ(Directories::Cache(), "/cache/home/stockroom");

    // Unset, empty and relative values all fall back to the home directory.
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("XDG_CACHE_HOME", "relative/cache", 1);
    // No reset comes between the changes in this test, so the defaults have to follow the
    // environment at the time of the call and not a value remembered from the first one.
    EXPECT_EQ(Directories::Data(), "/home/player/.local/share/stockroom");
    EXPECT_EQ(Directories::Cache(), "/home/player/.cache/stockroom");
    ::setenv("XDG_CACHE_HOME", "", 1);
    EXPECT_EQ(Directories::Cache(), "/home/player/.cache/stockroom");

    EXPECT_EQ(Directories::Assets(), Directories::ExecutableDir() / "assets");
    EXPECT_TRUE(std::filesystem::exists(Directories::ExecutableDir()));
}

TEST_F(PlatformDirectories, SetDirectoriesWinUntilReset) {
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    Directories::SetData("/tmp/player data");
    Directories::SetCache("relative/cache");
    Directories::SetAssets("/opt/stockroom/assets/");
    EXPECT_EQ(Directories::Data(), "/tmp/player data");
    // A relative path given by the caller is completed with the working directory, whereas a
    // relative XDG value is ignored.
    EXPECT_EQ(Directories::Cache(), std::filesystem::current_path() / "relative/cache");
    EXPECT_EQ(Directories::Assets(), "/opt/stockroom/assets/");
    // An empty path withdraws the one set before, so XDG_DATA_HOME counts again without a full
    // reset.
    Directories::SetData("");
    EXPECT_EQ(Directories::Data(), "/data/home/stockroom");
    Directories::ResetToDefaults();
    EXPECT_EQ(Directories::Assets(), Directories::DefaultAssets());
}

// The build tree keeps its assets beside the executable; an install keeps them in
// <prefix>/share/stockroom/assets for <prefix>/bin/stockroom.
TEST(PlatformAssets, AreFoundBesideTheExecutableOrInTheInstalledDataDirectory) {
    testsupport::TempDir dir;
    const auto bin = dir / "usr" / "bin";
    const auto installed = dir / "usr" / "share" / "stockroom" / "assets";
    std::filesystem::create_directories(bin);
    // One tree goes through four stages: neither directory, the installed one alone, both, and a
    // plain file beside the executable. The place beside the executable is the answer in the first
    // and third.
    EXPECT_EQ(Directories::AssetsFor(bin), bin / "assets")
        << "with neither, the error names the build tree's place";
    std::filesystem::create_directories(installed);
    EXPECT_EQ(Directories::AssetsFor(bin), installed);
    std::filesystem::create_directories(bin / "assets");
    EXPECT_EQ(Directories::AssetsFor(bin), bin / "assets");
    // The directory is still empty, so remove can delete it and a file can take its name. The
    // lookup has to ask for a directory, not just for something that exists.
    std::filesystem::remove(bin / "assets");
    Files::WriteText(bin / "assets", "a file is not an assets directory");
    EXPECT_EQ(Directories::AssetsFor(bin), installed);
}

TEST(PlatformDeviceId, IsMadeOnceAndReadBackTheSame) {
    testsupport::TempDir dir;
    // Neither of these two folders exists yet, so Get has to create the whole path before it can
    // store the id.
    const auto dataDir = dir / "new" / "stockroom";
    const std::string id = DeviceId::Get(dataDir);
    EXPECT_TRUE(DeviceId::IsValid(id)) << id;
    EXPECT_EQ(DeviceId::Get(dataDir), id);
    // The newline belongs to the file alone: Get returns the id without it, on the first call and
    // when reading it back.
    EXPECT_EQ(Files::ReadText(dataDir / "device_id"), id + "\n");

    // Every install draws its own.
    std::set<std::string> ids = {id};
    // A set keeps equal ids once, so a repeated draw would leave fewer than 1 + 8 = 9 entries.
    for (int i = 0; i < 8; ++i) {
        ids.insert(DeviceId::Get(dir / ("install" + std::to_string(i))));
    }
    EXPECT_EQ(ids.size(), 9u);
}

TEST(PlatformDeviceId, ValidFormOnly) {
    EXPECT_TRUE(DeviceId::IsValid("0123456789abcdef"));
    // The valid form is sixteen lower-case hexadecimal digits. After the empty text come fifteen
    // digits, seventeen, upper case, a letter past f, and a space in the sixteenth place.
    for (const char* bad : {"", "0123456789abcde", "0123456789abcdef0", "0123456789ABCDEF",
                            "0123456789abcdeg", "0123456789abcde "}) {
        EXPECT_FALSE(DeviceId::IsValid(bad)) << bad;
    }
}

TEST(PlatformDeviceId, AnInvalidFileIsKeptAsideAndReplaced) {
    testsupport::TempDir dir;
    Files::WriteText(dir / "device_id", "not an id");
    CapturingLogSink log;
    const std::string id = DeviceId::Get(dir.Path());
    EXPECT_TRUE(DeviceId::IsValid(id));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("kept as"));
    // The second call has to accept the replacement file as it is; setting it aside as well would
    // raise the count below to 2.
    EXPECT_EQ(DeviceId::Get(dir.Path()), id);
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        if (entry.path().filename().string().starts_with("device_id.invalid-")) {
            EXPECT_EQ(Files::ReadText(entry.path()), "not an id");
            ++kept;
        }
    }
    EXPECT_EQ(kept, 1);
}

// A library opened at run time fails loudly, naming what is missing.
TEST(SharedLibrary, MissingLibrariesAndSymbolsAreNamed) {
    try {
        // NOLINTNEXTLINE(bugprone-unused-raii): only the throw matters.
        engine::SharedLibrary("libstockroom-absent.so.9");
        FAIL() << "expected an error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("libstockroom-absent.so.9"), std::string::npos)
            << error.what();
    }
    engine::SharedLibrary c("libc.so.6");
    using Length = size_t (*)(const char*);
    // A symbol looked up by name carries no type, so Length has to match the real signature of
    // strlen; a wrong one would compile and misbehave when called.
    EXPECT_EQ(c.Function<Length>("strlen")("four"), 4u);
    try {
        c.Function<Length>("stockroom_absent_symbol");
        FAIL() << "expected an error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("stockroom_absent_symbol"), std::string::npos)
            << error.what();
    }
}

}  // namespace
