/*
 * Checks how a web address or a bundled HTML page is handed to the system's browser, in two
 * halves. The first tests go through the static checks of BrowserOpener and through a recording
 * fake that takes the place of the current opener for as long as it lives. The PlatformXdgOpener
 * fixture runs the real opener against a small shell script, which leaves its arguments in a file
 * beside itself for the test to read back. A captured log shows that refusals are logged as errors
 * as well as returned as false.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/BrowserOpener.h"
#include "engine/platform/Directories.h"
#include "engine/platform/Files.h"
#include "engine/platform/XdgBrowserOpener.h"
#include "engine/util/Log.h"
#include "support/TempDir.h"
#include "support/engine/RecordingBrowserOpener.h"

using engine::BrowserOpener;
using engine::CapturingLogSink;
using engine::Directories;
using engine::Files;
using engine::LogLevel;
using engine::RecordingBrowserOpener;
using engine::XdgBrowserOpener;

namespace {

TEST(PlatformBrowserOpener, TheRecordingFakeStandsInForTheSystemWhileItLives) {
    BrowserOpener* system = &BrowserOpener::Current();
    {
        // The inner block bounds the fake's life: its destructor has to run before the last check,
        // which expects Current() to give the same object as at the start.
        RecordingBrowserOpener fake;
        EXPECT_EQ(&BrowserOpener::Current(), &fake);
        EXPECT_TRUE(BrowserOpener::Current().Open("https://play.google.com/store/apps/details?id=a.b"));
        // Only the returned result changes; a call that reports failure is still recorded, hence
        // two addresses below.
        fake.SetResult(false);
        EXPECT_FALSE(BrowserOpener::Current().Open("https://example.com/privacy"));
        ASSERT_EQ(fake.Addresses().size(), 2u);
        EXPECT_EQ(fake.Addresses()[0], "https://play.google.com/store/apps/details?id=a.b");
        EXPECT_EQ(fake.Addresses()[1], "https://example.com/privacy");
    }
    EXPECT_EQ(&BrowserOpener::Current(), system);
}

TEST(PlatformBrowserOpener, OnlyWebAddressesAreHandedOver) {
    for (const char* good : {"https://example.com", "http://example.com/a?b=1&c=2", "HTTPS://Example.com/"}) {
        EXPECT_TRUE(BrowserOpener::IsOpenableAddress(good)) << good;
    }
    for (const char* bad :
         {"", "https://", "file:///etc/passwd", "--help", "javascript:alert(1)", "https://example.com/a b",
          "https://example.com/\n", "ftp://example.com", "/usr/bin/id"}) {
        EXPECT_FALSE(BrowserOpener::IsOpenableAddress(bad)) << bad;
    }
}

TEST(PlatformBrowserOpener, OnlyPlainRelativeHtmlPathsNameAPage) {
    for (const char* good : {"privacy/index.html", "privacy.html", "a/b-c/d_e.1.html"}) {
        EXPECT_TRUE(BrowserOpener::IsPageName(good)) << good;
    }
    // Besides paths that climb or start at the root, a page needs the exact ending .html with a
    // name before it, so index.htm, privacy/ and .html all fail. A query or fragment after the
    // name is refused too.
    for (const char* bad :
         {"", ".html", "/etc/x.html", "../x.html", "privacy/../../x.html", "./x.html", "a//x.html",
          "privacy/index.htm", "privacy/", "file:///x.html", "https://example.com/x.html", "a b.html",
          "a\\x.html", "-x.html?y=1", "privacy/index.html#top"}) {
        EXPECT_FALSE(BrowserOpener::IsPageName(bad)) << bad;
    }
}

// A page opens only as the checked file of the assets it names, its address percent-encoded.
TEST(PlatformBrowserOpener, ALocalPageIsAFileInsideTheAssets) {
    testsupport::TempDir dir;
    // The space in the folder name makes the encoding visible: it has to come back as %20.
    const std::filesystem::path assets = dir.Path() / "my assets";
    std::filesystem::create_directories(assets / "privacy");
    Files::WriteText(assets / "privacy" / "index.html", "<p>ours</p>");
    Files::WriteText(dir.Path() / "outside.html", "<p>not ours</p>");
    // The link lies inside the assets but leads to the directory above them. So
    // escape/outside.html has no .. in it and names a file that exists, and it can be refused only
    // by resolving the path, not by looking at its spelling.
    std::filesystem::create_directory_symlink(dir.Path(), assets / "escape");
    std::filesystem::create_directory(assets / "folder.html");

    // The temporary directory's own path may run through a symbolic link, so the expected address
    // is built from its canonical form.
    EXPECT_EQ(
        BrowserOpener::LocalPageAddress(assets, "privacy/index.html"),
        "file://" + std::filesystem::canonical(dir.Path()).string() + "/my%20assets/privacy/index.html");
    for (const char* refused : {"missing.html", "escape/outside.html", "folder.html", "../outside.html"}) {
        EXPECT_EQ(BrowserOpener::LocalPageAddress(assets, refused), "") << refused;
    }
    EXPECT_EQ(BrowserOpener::LocalPageAddress(dir.Path() / "no-assets", "privacy/index.html"), "");
}

TEST(PlatformBrowserOpener, ASettingOpensAsAnAddressOrAsAPageAndNothingElse) {
    RecordingBrowserOpener fake;
    CapturingLogSink log;
    EXPECT_TRUE(BrowserOpener::Current().OpenAddressOrPage("https://example.com/privacy"));
    EXPECT_TRUE(BrowserOpener::Current().OpenAddressOrPage("privacy/index.html"));
    // A file: address is not a web address, and a leading slash rules out a page name even with
    // the right ending. Neither reaches the fake, and each logs one error, which makes the two
    // counted below.
    EXPECT_FALSE(BrowserOpener::Current().OpenAddressOrPage("file:///etc/passwd"));
    EXPECT_FALSE(BrowserOpener::Current().OpenAddressOrPage("/etc/passwd.html"));
    EXPECT_EQ(fake.Addresses(), std::vector<std::string>{"https://example.com/privacy"});
    EXPECT_EQ(fake.Pages(), std::vector<std::string>{"privacy/index.html"});
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

// The real opener, pointed at a stand-in program that writes down the arguments it was given.
class PlatformXdgOpener : public testing::Test {
protected:
    void SetUp() override {
        program_ = dir_ / "fake-xdg-open";
        // The script writes the argument count, then one argument to a line, so a single argument
        // x gives "1\nx\n". It writes to args.part and renames that to args, so a test that sees
        // args finds it complete.
        Files::WriteText(program_,
                         "#!/bin/sh\n"
                         "out=\"$(dirname \"$0\")/args\"\n"
                         "printf '%s\\n' \"$#\" \"$@\" > \"$out.part\" && mv \"$out.part\" \"$out\"\n");
        std::filesystem::permissions(program_, std::filesystem::perms::owner_all);
    }

    // The program runs detached, so its output is awaited with a bound.
    std::string WaitForArgs() {
        // The steady clock does not move when the system time is changed. If the file never comes,
        // the empty result fails the caller's comparison instead of hanging the test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!std::filesystem::exists(dir_ / "args") && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return std::filesystem::exists(dir_ / "args") ? Files::ReadText(dir_ / "args") : "";
    }

    testsupport::TempDir dir_;
    std::filesystem::path program_;
};

TEST_F(PlatformXdgOpener, PassesTheAddressAsOneArgumentThatNoShellReads) {
    // A shell would act on nearly all of this: & ends a command, $(...) would create the file
    // pwned, and ${IFS} would expand to the space that an address may not contain. Passed as one
    // argument, the text comes back unchanged after a count of 1.
    const std::string address =
        "https://example.com/a?b=1&c=$(touch${IFS}" + (dir_ / "pwned").string() + ");d='`id`'|e>f";
    XdgBrowserOpener opener(program_.string());
    CapturingLogSink log;
    EXPECT_TRUE(opener.Open(address));
    EXPECT_EQ(WaitForArgs(), "1\n" + address + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "pwned"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(PlatformXdgOpener, AGamePageGoesAsTheInstalledFilesAddress) {
    const std::filesystem::path assets = dir_ / "assets";
    std::filesystem::create_directories(assets / "privacy");
    Files::WriteText(assets / "privacy" / "index.html", "<p>ours</p>");
    // OpenPage takes just the page name, so the opener gets the assets directory from this shared
    // setting. The reset at the end keeps it from later tests.
    Directories::SetAssets(assets);
    XdgBrowserOpener opener(program_.string());
    CapturingLogSink log;
    EXPECT_FALSE(opener.OpenPage("privacy/missing.html"));
    // This path leads to a file that exists, the script itself, so it is not refused for being
    // absent.
    EXPECT_FALSE(opener.OpenPage("../fake-xdg-open"));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(opener.OpenPage("privacy/index.html"));
    EXPECT_EQ(WaitForArgs(),
              "1\nfile://" + std::filesystem::canonical(assets).string() + "/privacy/index.html\n");
    Directories::ResetToDefaults();
}

TEST_F(PlatformXdgOpener, RefusalsAndAMissingProgramAreReportedNotRun) {
    CapturingLogSink log;
    XdgBrowserOpener opener(program_.string());
    EXPECT_FALSE(opener.Open("file:///etc/passwd"));
    EXPECT_FALSE(opener.Open("-h"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "args"));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);

    log.Clear();
    XdgBrowserOpener missing((dir_ / "no-such-opener").string());
    // The first program is a full path to nothing, the next a bare name. Both failures must come
    // back as false with one error each, although a program that does start runs detached.
    EXPECT_FALSE(missing.Open("https://example.com"));
    XdgBrowserOpener notOnPath("stockroom-no-such-opener");
    EXPECT_FALSE(notOnPath.Open("https://example.com"));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("no-such-opener"));
}

}  // namespace
