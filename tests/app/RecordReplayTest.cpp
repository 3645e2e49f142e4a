/*
 * Runs the built executable as a child process, records its session to a file and checks that
 * replaying the file reaches the same stored values and the same board. RunGame feeds commands
 * through standard input and collects the JSON answers, the log and the exit code. The tests then
 * read the record line by line: settings first, inputs between, the end state last. Damaged or
 * altered copies of a record show how a replay fails. All files of a test live in its own
 * temporary directory.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TempDir.h"

// Records a session of the real executable and plays the record back.
namespace {

using nlohmann::ordered_json;

const std::string kGame = STOCKROOM_APP_PATH;
// Leads to the shelves of row 0; the session appends a shelf, a good and its button.
const std::string kBoard = "Canvas/UIRoot/Layers/PanelLayer/GameNr/Board/Safe/Column/View/Rows/0/";
const std::string kDay1 = "Day1";

// A status of -1 means that the game did not start or did not exit normally, so it matches none of
// the exit codes expected below.
struct Outcome {
    int status = -1;
    std::vector<ordered_json> answers;
    std::string log;
};

// A file that cannot be opened gives an empty string.
std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// popen gives a pipe in one direction, so the answers come through it while the commands and the
// log go through files. Each call overwrites both files, which is why the log is copied into the
// outcome before returning.
Outcome RunGame(const testsupport::TempDir& dir, const std::string& flags,
                const std::vector<std::string>& commands = {}) {
    std::string input;
    for (const auto& c : commands) {
        input += c + "\n";
    }
    // The temporary stream closes at the end of this statement, so the commands are on disk before
    // the game starts.
    std::ofstream(dir.Path() / "commands.jsonl") << input;
    std::string command = kGame + " " + flags + " < " + (dir.Path() / "commands.jsonl").string() + " 2>" +
                          (dir.Path() / "stderr.txt").string();
    Outcome out;
    FILE* pipe = ::popen(command.c_str(), "r");
    char line[1 << 16];
    std::string text;
    while (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr) {
        text += line;
        // fgets hands over at most 65,535 characters, so a longer answer arrives in pieces; it is
        // parsed once its newline is in.
        if (text.back() == '\n') {
            // Automation answers; an autoplay prints one line of figures instead.
            if (text.front() == '{') {
                out.answers.push_back(ordered_json::parse(text));
            }
            // Clearing outside the inner check also drops lines that are not answers.
            text.clear();
        }
    }
    int status = pipe != nullptr ? ::pclose(pipe) : -1;
    // The wait status packs the exit code with other bits: on Linux, exit code 2 arrives as 512
    // and is unpacked here. The -1 of a failed popen does not read as a normal exit.
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    out.log = Slurp(dir.Path() / "stderr.txt");
    return out;
}

// A missing file gives no lines, so callers check the size before they use front or back.
std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Into the menu, a sign-in (a stored date), the first level's guided triple, a tap at a point.
const std::vector<std::string> kSession = {
    R"({"cmd":"wait","seconds":6})",
    R"({"cmd":"tap","target":"@Next"})",
    R"({"cmd":"tap","target":"@Next"})",
    R"({"cmd":"tap","target":"@SignIn"})",
    R"({"cmd":"step","frames":10})",
    R"({"cmd":"tap","target":")" + kDay1 + R"("})",
    R"({"cmd":"step","frames":30})",
    R"({"cmd":"tap","target":"@Close"})",
    R"({"cmd":"step","frames":10})",
    R"({"cmd":"tap","target":"@Play"})",
    R"({"cmd":"step","frames":20})",
    R"({"cmd":"tap","target":")" + kBoard + R"(Shelf0/Item0/button"})",
    R"({"cmd":"step","frames":3})",
    R"({"cmd":"tap","target":")" + kBoard + R"(Shelf0/Item1/button"})",
    R"({"cmd":"step","frames":3})",
    R"({"cmd":"tap","target":")" + kBoard + R"(Shelf1/Item2/button"})",
    R"({"cmd":"step","frames":20})",
    R"({"cmd":"tap","at":[270,480]})",
    R"({"cmd":"step","frames":5})",
    R"({"cmd":"prefs"})",
    R"({"cmd":"board"})",
    R"({"cmd":"quit"})",
};

TEST(RecordReplay, AReplayEndsInTheStoreAndTheBoardOfItsRecordedRun) {
    testsupport::TempDir dir;
    const auto record = dir.Path() / "run.rec";
    // A store from an earlier session: the record must carry it, the replay start from it.
    Outcome earlier =
        RunGame(dir, "--headless --automation --dt 0.1 --data-dir " + (dir.Path() / "data").string(),
                {R"({"cmd":"wait","seconds":6})", R"({"cmd":"tap","target":"@Play"})",
                 R"({"cmd":"step","frames":5})", R"({"cmd":"quit"})"});
    ASSERT_EQ(earlier.status, 0) << earlier.log;

    Outcome recorded = RunGame(dir,
                               "--headless --automation --dt 0.1 --screen 540x960 --seed 7 --data-dir " +
                                   (dir.Path() / "data").string() + " --record " + record.string(),
                               kSession);
    ASSERT_EQ(recorded.status, 0) << recorded.log;
    // One answer per command, quit included, is what makes the positions below valid.
    ASSERT_EQ(recorded.answers.size(), kSession.size());
    // The session ends with prefs, board and quit, so with 22 commands these are answers 19 and
    // 20, counted from 0.
    const ordered_json& prefs = recorded.answers[kSession.size() - 3]["prefs"];
    const ordered_json& board = recorded.answers[kSession.size() - 2]["board"];
    EXPECT_TRUE(prefs.contains("IsSignin")) << prefs;
    // The session taps three goods, which make one match.
    EXPECT_EQ(prefs.value("EliminationNumber", 0), 1) << prefs;
    ASSERT_TRUE(board.is_object());

    // The first line holds the settings and the starting store, the last one the end state.
    auto lines = ReadLines(record);
    ASSERT_GE(lines.size(), 10u);
    auto header = ordered_json::parse(lines.front());
    EXPECT_EQ(header["seed"], 7);
    EXPECT_EQ(header["screen"], ordered_json::parse("[540,960]"));
    // This key is evidence that the header took over the store left by the earlier run, not an
    // empty one.
    EXPECT_TRUE(header["prefs"].contains("GAME_GUIDE_YM")) << header["prefs"];
    auto end = ordered_json::parse(lines.back());
    // No frame is stepped after the two queries, so the end line has to equal their answers.
    EXPECT_EQ(end["prefs"], prefs);
    EXPECT_EQ(end["board"], board);

    // Without --data-dir the replay makes a store of its own; with one, it must be fresh.
    Outcome replayed = RunGame(dir, "--replay " + record.string());
    EXPECT_EQ(replayed.status, 0) << replayed.log;
    EXPECT_NE(replayed.log.find("ended as recorded"), std::string::npos) << replayed.log;
    Outcome into =
        RunGame(dir, "--replay " + record.string() + " --data-dir " + (dir.Path() / "again").string());
    EXPECT_EQ(into.status, 0) << into.log;
    // The data directory already holds a store from the runs above, so the replay refuses it with
    // exit code 2. A replay that runs but ends differently exits with 1.
    EXPECT_EQ(
        RunGame(dir, "--replay " + record.string() + " --data-dir " + (dir.Path() / "data").string()).status,
        2);

    // A record whose end the run does not reach is reported, naming what differs.
    auto tampered = end;
    // The altered record claims 2 where the run reaches 1, so the message reads "is 1, was 2":
    // first the replay's value, then the record's.
    tampered["prefs"]["EliminationNumber"] = 2;
    lines.back() = tampered.dump();
    std::ofstream tamperedFile(dir.Path() / "tampered.rec");
    for (const auto& line : lines) {
        tamperedFile << line << "\n";
    }
    // The stream lives to the end of the test, so it is closed here to get its buffered lines to
    // disk before the game reads them.
    tamperedFile.close();
    Outcome differs = RunGame(dir, "--replay " + (dir.Path() / "tampered.rec").string());
    EXPECT_EQ(differs.status, 1);
    EXPECT_NE(differs.log.find("ended otherwise than its record"), std::string::npos) << differs.log;
    EXPECT_NE(differs.log.find("\"EliminationNumber\" is 1, was 2"), std::string::npos) << differs.log;
}

// A run without --seed is seeded from the clock; its record holds that seed, so it replays too.
TEST(RecordReplay, AClockSeededRunRecordsItsSeedAndADamagedRecordIsRefused) {
    testsupport::TempDir dir;
    const auto record = dir.Path() / "run.rec";
    Outcome recorded = RunGame(dir,
                               "--headless --automation --dt 0.1 --data-dir " +
                                   (dir.Path() / "data").string() + " --record " + record.string(),
                               {R"({"cmd":"wait","seconds":6})", R"({"cmd":"tap","target":"@Play"})",
                                R"({"cmd":"step","frames":15})", R"({"cmd":"quit"})"});
    ASSERT_EQ(recorded.status, 0) << recorded.log;
    auto lines = ReadLines(record);
    ASSERT_FALSE(lines.empty());
    auto header = ordered_json::parse(lines.front());
    // The seed has to be stored as a non-negative whole number, so that its printed form matches
    // the seed in the log.
    ASSERT_TRUE(header["seed"].is_number_unsigned());
    EXPECT_NE(recorded.log.find("(seed " + header["seed"].dump() + ")"), std::string::npos) << recorded.log;
    Outcome replayed = RunGame(dir, "--replay " + record.string());
    EXPECT_EQ(replayed.status, 0) << replayed.log;

    // The header alone is what remains of a record whose end was not written.
    std::ofstream(dir.Path() / "cut.rec") << lines.front() << "\n";
    Outcome cut = RunGame(dir, "--replay " + (dir.Path() / "cut.rec").string());
    EXPECT_EQ(cut.status, 2);
    EXPECT_NE(cut.log.find("the end line is missing"), std::string::npos) << cut.log;
    // The line carries no settings at all, so the version has to be judged before the missing
    // fields are noticed.
    std::ofstream(dir.Path() / "v9.rec") << R"({"record":"stockroom","version":9})"
                                         << "\n";
    Outcome foreign = RunGame(dir, "--replay " + (dir.Path() / "v9.rec").string());
    EXPECT_EQ(foreign.status, 2);
    EXPECT_NE(foreign.log.find("version 9"), std::string::npos) << foreign.log;
}

// The autoplayer taps through the input module, so its play is recorded and replays tap for tap.
TEST(RecordReplay, ARecordedAutoplayReplaysToTheSameEnd) {
    testsupport::TempDir dir;
    const auto record = dir.Path() / "autoplay.rec";
    // No commands are passed, so standard input is an empty file and the autoplayer supplies the
    // taps.
    Outcome played = RunGame(dir, "--headless --autoplay --autoplay-picks 25 --seed 11 --dt 0.1 --data-dir " +
                                      (dir.Path() / "data").string() + " --record " + record.string());
    ASSERT_EQ(played.status, 0) << played.log;
    auto lines = ReadLines(record);
    ASSERT_GT(lines.size(), 50u);  // 25 picks and the buttons between them, pressed and released
    auto end = ordered_json::parse(lines.back());
    // The end line must hold a board, or the replay would have no goods and shelves to compare.
    EXPECT_TRUE(end["board"].is_object()) << lines.back();
    Outcome replayed = RunGame(dir, "--replay " + record.string());
    // On failure the last 4000 characters of the log are printed, where the run's end is reported.
    EXPECT_EQ(replayed.status, 0) << replayed.log.substr(
        replayed.log.size() > 4000 ? replayed.log.size() - 4000 : 0);
    EXPECT_NE(replayed.log.find("ended as recorded"), std::string::npos);
}

}  // namespace
