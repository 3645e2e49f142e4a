/*
 * Checks the text form of a recorded run in both directions. The first test builds settings,
 * entries and an end in memory, writes them as lines, and compares what RunRecord::Read returns
 * field by field. The second feeds Read damaged or foreign texts, each made from a good header and
 * end line with one thing wrong, and looks for the reason and place in the error. Both go through
 * a real file in a temporary directory.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/RunRecord.h"
#include "support/TempDir.h"

using app::RunRecord;
using Kind = engine::InputModule::Kind;

namespace {

// The seed is the largest unsigned 64-bit number, which a signed or floating-point reading could
// not hold. The text ends in an empty prefs object and the closing brace, and the cases below cut
// off exactly those three characters to put other prefs there.
const std::string kHeader =
    R"({"record":"stockroom","version":1,"seed":18446744073709551615,"dt":0.1,"screen":[540,960],)"
    R"("safeArea":null,"adFill":1.0,"adLatency":1.0,"adCountdown":5.0,"boardPreview":null,"clock":0,"prefs":{}})";
// Ends the run at frame 5, so an entry of frame 6 lies beyond it.
const std::string kEnd = R"({"end":5,"prefs":{},"board":null})";

// Each call replaces the same file. The stream is a temporary that closes at the end of its
// statement, so the text is complete on disk before the path is returned. Binary mode keeps the
// line ends as given.
std::filesystem::path Write(const testsupport::TempDir& dir, const std::string& text) {
    auto path = dir.Path() / "run.rec";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// What the recorder writes reads back as it was: settings, every kind of entry, the end.
TEST(RunRecord, ReadsBackWhatItsLinesHold) {
    RunRecord::Settings s;
    s.seed = 42;
    // Has no exact short decimal form; the exact comparison below passes only if the written
    // digits lead back to the same float.
    s.dt = 1.0f / 60.0f;
    s.screenWidth = 1080;
    s.screenHeight = 1920;
    s.safeArea = engine::Rect{0, 88.5f, 1080, 1800};
    s.adFill = 0.25f;
    s.adLatency = 0.5f;
    s.adCountdown = 3;
    s.boardPreview = 4;
    // Too large for 32 bits.
    s.clockMs = 1798150000123;
    // Abc comes last although it sorts first, so the check on the first key can tell stored order
    // from sorted order.
    s.prefs = {{"Coins", -70}, {"IsSignin", "2026-12-24T21:40:00+01:00"}, {"Abc", 1}};
    auto entry = [](int64_t frame) {
        RunRecord::Entry e;
        e.frame = frame;
        return e;
    };
    // Two entries share frame 3 and two share frame 4: frames may repeat but not go back.
    RunRecord::Entry down = entry(3), scroll = entry(3), step = entry(4), screen = entry(4);
    down.input = engine::InputModule::Event{Kind::Down, 2, {540.25f, 1243.2001f}, {0, 0}};
    scroll.input = engine::InputModule::Event{Kind::Scroll, -1, {1, 2}, {0, -3}};
    step.dt = 0.0213f;
    screen.screen = std::make_pair(800, 600);
    RunRecord::End end;
    end.frames = 9;
    end.prefs = {{"Level", 2}};
    end.board = {{"level", 3}, {"bar", {1, 2}}};

    testsupport::TempDir dir;
    std::string text = RunRecord::HeaderLine(s) + "\n";
    for (const auto* e : {&down, &scroll, &step, &screen}) {
        text += RunRecord::EntryLine(*e) + "\n";
    }
    // The extra line break leaves a blank line before the end, which the reader has to skip.
    text += "\n" + RunRecord::EndLine(end) + "\n";
    RunRecord r = RunRecord::Read(Write(dir, text));

    EXPECT_EQ(r.settings.seed, 42u);
    EXPECT_EQ(r.settings.dt, 1.0f / 60.0f);
    EXPECT_EQ(r.settings.screenWidth, 1080);
    EXPECT_EQ(r.settings.safeArea, (engine::Rect{0, 88.5f, 1080, 1800}));
    EXPECT_EQ(r.settings.adFill, 0.25f);
    EXPECT_EQ(r.settings.boardPreview, 4);
    EXPECT_EQ(r.settings.clockMs, 1798150000123);
    EXPECT_EQ(r.settings.prefs, s.prefs);
    EXPECT_EQ(r.settings.prefs.begin().key(), "Coins");  // in the order stored
    // Stops the test here if entries are missing, since the checks below index all four.
    ASSERT_EQ(r.entries.size(), 4u);
    EXPECT_EQ(r.entries[0].frame, 3);
    EXPECT_EQ(r.entries[0].input->kind, Kind::Down);
    EXPECT_EQ(r.entries[0].input->pointerId, 2);
    EXPECT_EQ(r.entries[0].input->position, glm::vec2(540.25f, 1243.2001f));
    EXPECT_EQ(r.entries[1].input->delta, glm::vec2(0, -3));
    EXPECT_EQ(*r.entries[2].dt, 0.0213f);
    EXPECT_EQ(*r.entries[3].screen, std::make_pair(800, 600));
    EXPECT_EQ(r.end.frames, 9);
    EXPECT_EQ(r.end.prefs, end.prefs);
    EXPECT_EQ(r.end.board, end.board);
}

// A record that cannot be played says why and where, and is never half read.
std::string WithClock(const std::string& clock) {
    // Replaces the nine characters of the clock field, value included. The new value goes in as
    // raw JSON, so 10000000000000 is read as a number; as milliseconds from 1970 it falls in the
    // year 2286.
    std::string header = kHeader;
    header.replace(header.find("\"clock\":0"), 9, "\"clock\":" + clock);
    return header;
}

TEST(RunRecord, ADamagedOrForeignRecordIsAClearError) {
    struct Case {
        std::string text;
        std::string error;
    };
    // Holds no settings at all, so the version has to be judged before missing fields are.
    const std::string version2 = R"({"record":"stockroom","version":2})";
    // Cuts the empty prefs and the last brace off the header and opens prefs again; the two braces
    // after the loop close prefs and the header.
    std::string manyKeys = kHeader.substr(0, kHeader.size() - 3) + "{";
    for (int i = 0; i < 1'000'000; ++i) {
        manyKeys += (i > 0 ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
    }
    manyKeys += "}}";
    const Case cases[] = {
        {"", "damaged at line 1: the file is empty"},
        {"not json\n", "damaged at line 1: not JSON"},
        {R"({"record":"other","version":1})", "cannot be played: it is not a run record of this game"},
        {version2, "cannot be played: it is a record of version 2; this game plays version 1"},
        {kHeader + "\n", "damaged at line 2: the end line is missing: the recorded run did not end cleanly"},
        {kHeader + "\n" + R"({"frame":2,"down":[-1,5]})" + "\n" + kEnd, "line 2: \"down\" is not 3 numbers"},
        {kHeader + "\n" + R"({"frame":3,"dt":1})" + "\n" + R"({"frame":2,"dt":1})" + "\n" + kEnd,
         "line 3: frame 2 comes after frame 3"},
        {kHeader + "\n" + R"({"frame":6,"up":[-1,1,1]})" + "\n" + kEnd, "line 3: the run ends at frame 5"},
        {kHeader + "\n" + R"({"frame":2})" + "\n" + kEnd, "line 2: a line of frame 2 that records nothing"},
        {kHeader + "\n" + R"({"frame":0,"dt":1})" + "\n" + kEnd, "line 2: \"frame\" is not a whole number"},
        {kHeader + "\n" + kEnd + "\n" + kEnd, "line 3: a line after the end line"},
        {kHeader + "\n" + R"({"end":5,"prefs":{"Coins":1.5},"board":null})",
         "line 2: the stored value \"Coins\" is neither an integer nor a text"},
        {kHeader.substr(0, kHeader.size() - 3) + "[]}\n" + kEnd, "\"prefs\" is not an object"},
        {std::string(300, '[') + "\n", "line 1: JSON nested deeper than 256 levels"},
        // A header of a million keys took minutes to read; its objects are bounded instead.
        {manyKeys + "\n" + kEnd, "line 1: an object with more than 4096 keys"},
        // Past 2262 the start time overflows the system clock.
        {WithClock("10000000000000") + "\n" + kEnd, "\"clock\" is not a whole number within"},
        {WithClock("-10000000000000") + "\n" + kEnd, "\"clock\" is not a whole number within"},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        try {
            RunRecord::Read(Write(dir, c.text));
            // Shows only the start of the text, because the one with a million keys runs to almost
            // twelve million characters.
            ADD_FAILURE() << "read: " << c.text.substr(0, 80);
        } catch (const RunRecord::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
    // A file that cannot be opened gives the same error type as a damaged one, so a caller needs
    // one handler for both.
    EXPECT_THROW(RunRecord::Read(dir.Path() / "missing.rec"), RunRecord::Error);
}

}  // namespace
