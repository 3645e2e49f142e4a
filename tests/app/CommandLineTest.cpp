/*
 * Checks how command-line arguments become run options, and which arguments are turned down. Each
 * test hands a list of argument strings, without a program name, to ParseCommandLine and gets back
 * a result holding both an error string and the options. An empty error means the parse succeeded,
 * so the tests look at it before trusting the options. Problems come back as text rather than as
 * exceptions or an exit, which lets one process try many bad command lines in a row. CacheDirOf is
 * a second step that works on options already parsed.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using app::CacheDirOf;
using app::ParseCommandLine;

TEST(CommandLine, ReadsEveryKindOfOption) {
    // Both spellings are mixed on purpose: "--seed=7" carries its value after an equals sign,
    // while "--dt" takes the next argument.
    auto r = ParseCommandLine(
        {"--headless",        "--frames", "60",         "--screen", "1080x1920",       "--safe-area",
         "0,88,1080,1832",    "--seed=7", "--dt",       "0.1",      "--screenshot",    "s.png",
         "--ad-fill",         "0.5",      "--data-dir", "/tmp/d",   "--board-preview", "7",
         "--command-timeout", "0.5"});
    // This has to be an ASSERT: on a failed parse the optionals dereferenced below could be empty.
    ASSERT_EQ(r.error, "");
    const auto& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(*o.frames, 60);
    EXPECT_EQ(*o.screen, std::make_pair(1080, 1920));
    EXPECT_EQ(*o.safeArea, (std::vector<float>{0, 88, 1080, 1832}));
    EXPECT_EQ(*o.seed, 7u);
    EXPECT_FLOAT_EQ(o.dt, 0.1f);
    EXPECT_EQ(o.screenshot, "s.png");
    EXPECT_FLOAT_EQ(*o.adFill, 0.5f);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(*o.boardPreview, 7);
    EXPECT_DOUBLE_EQ(o.commandTimeout, 0.5);
    EXPECT_FALSE(o.automation);
    EXPECT_FALSE(o.version);
    EXPECT_TRUE(ParseCommandLine({"--version"}).options.version);
}

TEST(CommandLine, ReadsTheWindowRenderer) {
    // With no arguments the renderer is already set to Auto, so it needs no optional.
    EXPECT_EQ(ParseCommandLine({}).options.renderer, engine::WindowRenderer::Auto);
    for (auto [text, renderer] :
         {std::pair{"auto", engine::WindowRenderer::Auto}, std::pair{"gl", engine::WindowRenderer::Gl},
          std::pair{"surface", engine::WindowRenderer::Surface}}) {
        auto r = ParseCommandLine({"--renderer", text});
        ASSERT_EQ(r.error, "") << text;
        EXPECT_EQ(r.options.renderer, renderer) << text;
    }
}

// 8192 is the last size accepted on either axis, and 8193 is refused below. The safe area may
// start at a negative offset, here as far as -8192.
TEST(CommandLine, TakesTheLargestScreen) {
    auto r = ParseCommandLine({"--screen", "8192x8192", "--safe-area", "-8192,0,8192,8192"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(*r.options.screen, std::make_pair(8192, 8192));
}

// A run with a data directory of its own (a test, a second profile) keeps its cache there too.
TEST(CommandLine, TheCacheGoesUnderTheDataDirectoryUnlessGivenItsOwn) {
    struct Case {
        std::vector<std::string> args;
        std::filesystem::path cache;
    };
    // An explicit cache directory wins over the one derived from the data directory. With neither
    // given the path stays empty.
    for (const Case& c : std::vector<Case>{{{}, ""},
                                           {{"--data-dir", "/tmp/d"}, "/tmp/d/cache"},
                                           {{"--cache-dir", "/tmp/c"}, "/tmp/c"},
                                           {{"--data-dir", "/tmp/d", "--cache-dir", "/tmp/c"}, "/tmp/c"}}) {
        auto r = ParseCommandLine(c.args);
        ASSERT_EQ(r.error, "");
        EXPECT_EQ(CacheDirOf(r.options), c.cache) << c.cache;
    }
    // An empty value is an error, not a way of saying "use the default".
    EXPECT_NE(ParseCommandLine({"--cache-dir", ""}).error, "");
}

TEST(CommandLine, RefusesWhatItCannotRead) {
    // Several entries sit on an edge. 8193 is one past the largest screen side, 46341 is the
    // smallest whole number whose square overflows a signed 32-bit int, and -2147483648 has no
    // positive counterpart in that type. "nan" compares false with any bound, so a plain check for
    // too small or too large would let it through. Entries with --autoplay include it so that its
    // absence cannot be the reason for the refusal.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"--frames"},
        {"--frames", "ten"},
        {"--frames", "-1"},
        {"--screen", "1080"},
        {"--screen", "0x5"},
        {"--safe-area", "1,2,3"},
        {"--dt", "0"},
        {"--ad-fill", "1.5"},
        {"--headless=yes"},
        {"--seconds", "nan"},
        {"positional"},
        {"--command-timeout", "0"},
        {"--renderer", "vulkan"},
        {"--renderer", "GL"},
        {"--renderer"},
        {"--screen", "99999x99999"},
        {"--screen", "8193x100"},
        {"--screen", "100x46341"},
        {"--safe-area", "0,0,1e30,5"},
        {"--safe-area", "-9000,0,10,10"},
        {"--board-preview", "0"},
        {"--board-preview", "-2147483648"},
        {"--version=1"},
        {"--autoplay-picks", "0"},
        {"--autoplay", "--autoplay-picks", "many"},
        {"--autoplay", "--autoplay-picks", "-5"},
        {"--autoplay", "--autoplay-mistakes", "1.5"},
        {"--autoplay", "--autoplay-mistakes", "-0.1"},
        {"--autoplay", "--autoplay-mistakes", "nan"},
        {"--autoplay", "--autoplay-report", ""},
        {"--clock", "yesterday"},
        {"--clock", "2026-01-05"},
        {"--clock", "2026-13-05T10:00:00+00:00"},
    };
    for (const auto& args : bad) {
        // An entry may hold a lone option, such as "--frames" with its value missing, so the
        // second argument is printed only if there is one.
        EXPECT_NE(ParseCommandLine(args).error, "") << args[0] << " " << (args.size() > 1 ? args[1] : "");
    }
}

TEST(CommandLine, AutoplayTakesItsPicksAndNoOtherDriver) {
    auto r = ParseCommandLine({"--autoplay", "--autoplay-picks", "10000", "--headless"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.autoplay);
    EXPECT_EQ(*r.options.autoplayPicks, 10000);
    // Left out, the pick count stays unset, so a caller can tell "not given" from a number.
    EXPECT_FALSE(ParseCommandLine({"--autoplay"}).options.autoplayPicks);

    EXPECT_EQ(ParseCommandLine({"--autoplay-picks", "5"}).error, "--autoplay-picks needs --autoplay");
    EXPECT_EQ(ParseCommandLine({"--autoplay-mistakes", "0.3"}).error, "--autoplay-mistakes needs --autoplay");
    EXPECT_EQ(ParseCommandLine({"--autoplay-report", "r.jsonl"}).error, "--autoplay-report needs --autoplay");
    auto careless =
        ParseCommandLine({"--autoplay", "--autoplay-mistakes", "0.3", "--autoplay-report", "r.jsonl"});
    ASSERT_EQ(careless.error, "");
    // The expected value is 0.3f, about 0.300000012 once widened; a plain 0.3 would be too far off
    // for this comparison.
    EXPECT_DOUBLE_EQ(*careless.options.autoplayMistakes, 0.3f);
    EXPECT_EQ(careless.options.autoplayReport, "r.jsonl");
    // 2026-01-05 10:00 UTC, however the offset writes it.
    EXPECT_EQ(*ParseCommandLine({"--clock", "2026-01-05T10:00:00+00:00"}).options.clockMs, 1767607200000);
    // 11:00 at one hour ahead of UTC is 10:00 UTC, hence the same milliseconds.
    EXPECT_EQ(*ParseCommandLine({"--clock", "2026-01-05T11:00:00+01:00"}).options.clockMs, 1767607200000);
    EXPECT_EQ(ParseCommandLine({"--autoplay", "--automation"}).error,
              "--autoplay cannot be combined with --automation");
    // The message names --autoplay first even when it comes last on the command line.
    EXPECT_EQ(ParseCommandLine({"--board-preview", "3", "--autoplay"}).error,
              "--autoplay cannot be combined with --board-preview");
}

// A replay runs headless as its record says: what would shape the run is refused by name.
TEST(CommandLine, AReplayTakesOnlyWhereItsFilesGo) {
    auto ok = ParseCommandLine({"--replay", "run.rec", "--data-dir", "/tmp/d", "--screenshot", "s.png"});
    ASSERT_EQ(ok.error, "");
    EXPECT_EQ(ok.options.replay, "run.rec");
    // Nothing asked for headless here; --replay alone turns it on.
    EXPECT_TRUE(ok.options.headless);
    EXPECT_EQ(ParseCommandLine({"--record", "run.rec", "--seed", "3"}).options.record, "run.rec");
    for (const char* shaping : {"--seed=3", "--dt=0.1", "--screen=100x100", "--ad-fill=0", "--frames=5",
                                "--record=x", "--clock=2026-01-05T10:00:00+00:00"}) {
        // The error names the option without its value, so "--seed=3" is cut at the equals sign to
        // "--seed".
        std::string name = std::string(shaping).substr(0, std::string(shaping).find('='));
        EXPECT_EQ(ParseCommandLine({"--replay", "run.rec", shaping}).error,
                  "--replay takes the run's settings from its record; leave out " + name);
    }
    EXPECT_EQ(ParseCommandLine({"--replay", "run.rec", "--automation"}).error,
              "--replay takes the run's settings from its record; leave out --automation");
    EXPECT_NE(ParseCommandLine({"--replay="}).error, "");
}
