#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/PixelImage.h"
#include "engine/render/PngCodec.h"

// Drives the real executable through its automation channel, as a test tool would.
namespace {

// The end of what the game wrote to its standard error, for a failure's message: the session's
// directory, and the file with it, goes once the session is over.
std::string ErrorTail(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr size_t kTail = 4000;
    return text.size() > kTail ? "..." + text.substr(text.size() - kTail) : text;
}

// One command of a session and the name its answer is read by; a command whose answer the test
// does not read has no name.
struct Command {
    std::string name;
    std::string line;
};

// A session's commands in order. Answers are read by name, so a command added to a script moves
// no other answer.
class Script {
public:
    Script(std::initializer_list<Command> commands) : commands_(commands) {}

    Script operator+(const Script& more) const {
        Script joined = *this;
        joined.commands_.insert(joined.commands_.end(), more.commands_.begin(), more.commands_.end());
        return joined;
    }
    std::string Text() const {
        std::string text;
        for (const auto& c : commands_) {
            text += c.line + "\n";
        }
        return text;
    }
    // The commands the game answers: up to and including the first quit.
    size_t Answered() const {
        for (size_t i = 0; i < commands_.size(); ++i) {
            auto parsed = nlohmann::json::parse(commands_[i].line, nullptr, false);
            if (parsed.is_object() && parsed.value("cmd", "") == "quit") {
                return i + 1;
            }
        }
        return commands_.size();
    }
    const std::vector<Command>& commands() const { return commands_; }

private:
    std::vector<Command> commands_;
};

// A session's answers, each under the name of its command.
class Answers {
public:
    Answers(const Script& script, std::vector<nlohmann::json> lines)
        : lines_(std::move(lines)), expected_(script.Answered()) {
        const auto& commands = script.commands();
        for (size_t i = 0; i < commands.size(); ++i) {
            if (!commands[i].name.empty() && !index_.emplace(commands[i].name, i).second) {
                ADD_FAILURE() << "two commands of the script are named '" << commands[i].name << "'";
            }
        }
    }

    // True when every command up to a quit was answered, and nothing after it.
    bool Complete() const { return lines_.size() == expected_; }
    nlohmann::json& operator[](const std::string& name) {
        auto at = index_.find(name);
        if (at == index_.end() || at->second >= lines_.size()) {
            ADD_FAILURE() << "no answer to the command named '" << name << "'\n" << Joined();
            missing_ = nlohmann::json();
            return missing_;
        }
        return lines_[at->second];
    }
    const std::vector<nlohmann::json>& all() const { return lines_; }
    // Every answer, one per line, for a failure's message.
    std::string Joined() const {
        std::string text;
        for (const auto& a : lines_) {
            text += a.dump() + "\n";
        }
        return text;
    }

private:
    std::vector<nlohmann::json> lines_;
    size_t expected_;
    std::map<std::string, size_t> index_;
    nlohmann::json missing_;
};

Answers RunSession(const Script& script, const std::string& extraFlags = "") {
    auto dir = std::filesystem::temp_directory_path() / ("stockroom-session-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "commands.jsonl") << script.Text();
    std::string command = std::string(STOCKROOM_APP_PATH) +
                          " --headless --automation --dt 0.1 --screen 540x960 " + "--data-dir " +
                          (dir / "data").string() + " " + extraFlags + " < " +
                          (dir / "commands.jsonl").string() + " 2>" + (dir / "stderr.txt").string();
    std::vector<nlohmann::json> lines;
    FILE* out = ::popen(command.c_str(), "r");
    char line[65536];
    while (out != nullptr && std::fgets(line, sizeof line, out) != nullptr) {
        lines.push_back(nlohmann::json::parse(line));
    }
    int status = out != nullptr ? ::pclose(out) : -1;
    EXPECT_EQ(status, 0) << ErrorTail(dir / "stderr.txt");
    std::filesystem::remove_all(dir);
    return Answers(script, std::move(lines));
}

// Past the loading bar and both presses of the menu's first-run hint: the menu, ready for taps.
Script ToMenu() {
    return {{"", R"({"cmd":"wait","seconds":6})"},
            {"", R"({"cmd":"tap","target":"@Next"})"},
            {"", R"({"cmd":"tap","target":"@Next"})"}};
}

// On from the menu into the first level, its board laid out.
Script ToFirstBoard() {
    return ToMenu() +
           Script{{"", R"({"cmd":"tap","target":"@Play"})"}, {"", R"({"cmd":"wait","seconds":1.5})"}};
}

// POSIX leaves the declaration of environ to the program. With C linkage it names the C library's
// variable even inside this namespace.
extern "C" char** environ;

// The game in a window on SDL's dummy video driver, its input a pipe that stays open as a test
// tool's would.
class WindowSession {
public:
    explicit WindowSession(const std::vector<std::string>& extraArgs = {}) {
        dir_ = std::filesystem::temp_directory_path() / ("stockroom-window-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        // Close-on-exec keeps the test's pipe ends out of the game. If the game inherited the
        // write end of its own input, it would never see that input end. The copies made on
        // descriptors 0 and 1 do not carry the flag and stay open.
        EXPECT_EQ(::pipe2(toApp_, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(fromApp_, O_CLOEXEC), 0);
        std::string stderrPath = (dir_ / "stderr.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toApp_[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromApp_[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> args = {STOCKROOM_APP_PATH, "--automation", "--screen",
                                         "540x960",          "--data-dir",   (dir_ / "data").string()};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        // These pointers lead into the strings of args, so they are collected only after its last
        // insertion, and args must live until the spawn. The environment below is built in the
        // same way.
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
        // Inherited values of the two SDL variables are left out, so the dummy drivers set above
        // are the only entries under those names. 16 is the length of each name with its equals
        // sign.
        for (char** e = environ; *e != nullptr; ++e) {
            if (std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0 &&
                std::strncmp(*e, "SDL_AUDIODRIVER=", 16) != 0) {
                env.emplace_back(*e);
            }
        }
        std::vector<char*> envp;
        for (auto& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        EXPECT_EQ(::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
        // The test then closes its copies of the game's pipe ends. While it held the write end of
        // the output pipe, reading would not report the end of output after the game exits.
        posix_spawn_file_actions_destroy(&actions);
        ::close(toApp_[0]);
        ::close(fromApp_[1]);
    }
    // Kills and reaps the game only if Wait() has not already done so. The directory goes last, so
    // ErrorOutput() is of use only while the session object lives.
    ~WindowSession() {
        CloseInput();
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(fromApp_[0]);
        std::filesystem::remove_all(dir_);
    }

    void Send(const std::string& lines) {
        ASSERT_EQ(::write(toApp_[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    }
    void CloseInput() {
        if (toApp_[1] >= 0) {
            ::close(toApp_[1]);
            toApp_[1] = -1;
        }
    }
    // Sends the script and reads the answers that arrive within the wait.
    Answers Run(const Script& script, std::chrono::seconds wait) {
        Send(script.Text());
        return Answers(script, Read(script.Answered(), wait));
    }
    // The answers that arrive within the wait, up to `count`.
    std::vector<nlohmann::json> Read(size_t count, std::chrono::seconds wait) {
        auto deadline = std::chrono::steady_clock::now() + wait;
        std::vector<nlohmann::json> answers;
        while (answers.size() < count) {
            size_t end = pending_.find('\n');
            if (end != std::string::npos) {
                answers.push_back(nlohmann::json::parse(pending_.substr(0, end)));
                pending_.erase(0, end + 1);
                continue;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd fd{fromApp_[0], POLLIN, 0};
            if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0) {
                break;
            }
            char chunk[4096];
            ssize_t n = ::read(fromApp_[0], chunk, sizeof chunk);
            if (n <= 0) {
                break;
            }
            pending_.append(chunk, static_cast<size_t>(n));
        }
        return answers;
    }
    // The exit status, or -1 when the game did not exit normally within 30 s.
    int Wait() {
        int status = -1;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                return -1;  // the destructor kills it
            }
            ::usleep(10000);
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Signal(int signal) { ::kill(pid_, signal); }
    const std::filesystem::path& dir() const { return dir_; }
    std::string ErrorOutput() const { return ErrorTail(dir_ / "stderr.txt"); }

private:
    std::filesystem::path dir_;
    int toApp_[2] = {-1, -1};
    int fromApp_[2] = {-1, -1};
    pid_t pid_ = -1;
    std::string pending_;
};

// Between commands a window run keeps drawing frames; commands that arrive together must all be
// answered then, not only once a later one comes.
TEST(AutomationSession, AWindowRunAnswersEveryCommandOfOneWrite) {
    WindowSession session;
    auto answers = session.Run({{"", R"({"cmd":"wait","seconds":5.5})"},
                                {"play", R"({"cmd":"tap","target":"@Play"})"},
                                {"prefs", R"({"cmd":"prefs"})"}},
                               std::chrono::seconds(30));
    ASSERT_TRUE(answers.Complete()) << answers.Joined();
    EXPECT_EQ(answers["play"]["hit"], "Canvas/UIRoot/Layers/PanelLayer/Zhu/Safe/@Play");
    EXPECT_EQ(answers["prefs"]["prefs"]["GAME_GUIDE_YM"], 0);

    EXPECT_TRUE(session.Run({{"", R"({"cmd":"quit"})"}}, std::chrono::seconds(30)).Complete());
    session.CloseInput();
    EXPECT_EQ(session.Wait(), 0) << session.ErrorOutput();
}

TEST(AutomationSession, PlaysFromTheLoadingSceneIntoTheMenuAndTapsItsButtons) {
    auto answers = RunSession({
        {"first frame", R"({"cmd":"step","frames":1})"},
        {"percent", R"({"cmd":"find","target":"Percent"})"},
        {"", R"({"cmd":"wait","seconds":5.5})"},
        {"hint by name", R"({"cmd":"tap","target":"@Next"})"},
        {"bogus", R"({"cmd":"bogus"})"},
        {"hint by path", R"({"cmd":"tap","target":"Canvas/UIRoot/Layers/PanelLayer/Zhu/Safe/TxHint/@Next"})"},
        {"hint", R"({"cmd":"find","target":"TxHint"})"},
        {"field", R"({"cmd":"get","target":"Zhu","component":"Zhu","field":"num"})"},
        {"no field", R"({"cmd":"get","target":"Zhu","component":"Zhu","field":"nope"})"},
        {"play", R"({"cmd":"tap","target":"@Play"})"},
        {"prefs", R"({"cmd":"prefs"})"},
        {"quit", R"({"cmd":"quit"})"},
        {"after quit", R"({"cmd":"step","frames":1})"},
    });
    ASSERT_TRUE(answers.Complete()) << "nothing is read after quit\n" << answers.Joined();
    EXPECT_EQ(answers["first frame"]["frame"], 1);
    EXPECT_EQ(answers["percent"]["objects"][0]["text"], "0%");
    auto rect = answers["percent"]["objects"][0]["rect"];
    ASSERT_EQ(rect.size(), 4u);
    EXPECT_GT(rect[2].get<double>(), 0);
    // The first press completes the typing hint, the second finishes it.
    EXPECT_EQ(answers["hint by name"]["hit"], "Canvas/UIRoot/Layers/PanelLayer/Zhu/Safe/TxHint/@Next");
    EXPECT_EQ(answers["bogus"]["ok"], false);
    EXPECT_EQ(answers["hint by path"]["ok"], true);
    EXPECT_EQ(answers["hint"]["objects"][0]["active"], false);
    EXPECT_EQ(answers["field"]["value"], 2);
    EXPECT_EQ(answers["no field"]["ok"], false);
    EXPECT_EQ(answers["play"]["hit"], "Canvas/UIRoot/Layers/PanelLayer/Zhu/Safe/@Play");
    EXPECT_EQ(answers["prefs"]["prefs"]["First"], 1);
    EXPECT_EQ(answers["prefs"]["prefs"]["GAME_GUIDE_YM"], 0);
    EXPECT_EQ(answers["quit"]["ok"], true);
}

// The lucky wheel's free spin, then an ad spin: the tap that closes the test ad destroys the
// button it hit, and the answer still names it. Seeded, since some prizes of the free spin open a
// window over the wheel that would take the second tap.
TEST(AutomationSession, SpinsTheLuckyWheelFreeThenForAnAd) {
    auto answers = RunSession(ToMenu() + Script{{"", R"({"cmd":"tap","target":"@LuckyGame"})"},
                                                {"", R"({"cmd":"wait","seconds":0.5})"},
                                                {"free spin", R"({"cmd":"tap","target":"@Spin"})"},
                                                {"", R"({"cmd":"wait","seconds":4})"},
                                                {"", R"({"cmd":"tap","target":"@Spin"})"},
                                                {"", R"({"cmd":"wait","seconds":1.5})"},
                                                {"close ad", R"({"cmd":"tap","target":"@CloseAd"})"},
                                                {"prefs", R"({"cmd":"prefs"})"},
                                                {"quit", R"({"cmd":"quit"})"}},
                              "--ad-fill 1 --ad-latency 0.5 --ad-countdown 1 --seed 1");
    ASSERT_TRUE(answers.Complete()) << answers.Joined();
    EXPECT_EQ(answers["free spin"]["hit"],
              "Canvas/UIRoot/Layers/WindowLayer/LuckyWheel/Safe/Area/Window/@Spin");
    ASSERT_TRUE(answers["close ad"]["hit"].is_string()) << answers.Joined();
    std::string closed = answers["close ad"]["hit"].get<std::string>();
    EXPECT_EQ(closed.substr(closed.rfind('/') + 1), "@CloseAd");
    auto prefs = answers["prefs"]["prefs"];
    EXPECT_TRUE(prefs.contains("LuckyFreeSpin"));
    EXPECT_EQ(prefs["LuckyAdSpins"], 1);
    EXPECT_EQ(answers["quit"]["ok"], true);
}

// A rewarded ad on screen while the window cannot be seen: its countdown waits, as the whole game
// does, and goes on from where it stood; the reward comes only after the ad has been watched.
TEST(AutomationSession, AnUnseenWindowHoldsTheGameAndItsAdUntilItIsSeenAgain) {
    auto answers =
        RunSession(ToMenu() + Script{{"", R"({"cmd":"tap","target":"@LuckyGame"})"},
                                     {"", R"({"cmd":"wait","seconds":0.5})"},
                                     {"", R"({"cmd":"tap","target":"@Spin"})"},
                                     {"", R"({"cmd":"wait","seconds":4})"},
                                     {"", R"({"cmd":"tap","target":"@Spin"})"},
                                     {"", R"({"cmd":"wait","seconds":1.2})"},
                                     {"hide", R"({"cmd":"focus","visible":false})"},
                                     {"hidden", R"({"cmd":"step","frames":0})"},
                                     {"countdown hidden", R"({"cmd":"find","target":"Countdown"})"},
                                     {"hidden wait", R"({"cmd":"wait","seconds":30})"},
                                     {"countdown later", R"({"cmd":"find","target":"Countdown"})"},
                                     {"show", R"({"cmd":"focus","visible":true})"},
                                     {"seen wait", R"({"cmd":"wait","seconds":3})"},
                                     {"countdown seen", R"({"cmd":"find","target":"Countdown"})"},
                                     {"", R"({"cmd":"tap","target":"@CloseAd"})"},
                                     {"prefs", R"({"cmd":"prefs"})"},
                                     {"bad focus", R"({"cmd":"focus","visible":"no"})"}},
                   "--ad-fill 1 --ad-latency 0.5 --ad-countdown 2 --seed 1");
    ASSERT_TRUE(answers.Complete()) << answers.Joined();
    EXPECT_EQ(answers["hide"], (nlohmann::json{{"ok", true}}));
    const double pausedAt = answers["hidden"]["time"].get<double>();
    EXPECT_EQ(answers["hidden wait"]["time"], pausedAt) << "no time passes while the game cannot be seen";
    EXPECT_GT(answers["hidden wait"]["frame"].get<int64_t>(), answers["hidden"]["frame"].get<int64_t>() + 250)
        << "but its frames run";
    EXPECT_EQ(answers["countdown hidden"]["objects"][0]["text"], "Reward in 1 s");
    EXPECT_EQ(answers["countdown later"]["objects"][0]["text"], "Reward in 1 s");
    EXPECT_EQ(answers["show"], (nlohmann::json{{"ok", true}}));
    EXPECT_GT(answers["seen wait"]["time"].get<double>(), pausedAt + 2.9);
    EXPECT_EQ(answers["countdown seen"]["objects"][0]["text"], "Reward earned! Close the ad");
    EXPECT_EQ(answers["prefs"]["prefs"]["LuckyAdSpins"], 1);
    EXPECT_EQ(answers["bad focus"]["ok"], false);
}

// Escape, or a phone's Back, steps back: it closes the window on top through its close button and
// does nothing on the main menu itself. Keys are named as SDL names them.
TEST(AutomationSession, EscapeClosesTheWindowOnTopAndLeavesTheMenuAsItIs) {
    auto answers = RunSession(ToMenu() + Script{{"escape on the menu", R"({"cmd":"key","key":"Escape"})"},
                                                {"menu", R"({"cmd":"tree"})"},
                                                {"", R"({"cmd":"tap","target":"@SignIn"})"},
                                                {"", R"({"cmd":"wait","seconds":1})"},
                                                {"sign-in open", R"({"cmd":"find","target":"UISignIn"})"},
                                                {"back", R"({"cmd":"key","key":"AC Back"})"},
                                                {"", R"({"cmd":"wait","seconds":1})"},
                                                {"sign-in closed", R"({"cmd":"find","target":"UISignIn"})"},
                                                {"unknown key", R"({"cmd":"key","key":"No Such Key"})"},
                                                {"no key", R"({"cmd":"key"})"}});
    ASSERT_TRUE(answers.Complete()) << answers.Joined();
    EXPECT_EQ(answers["escape on the menu"], (nlohmann::json{{"ok", true}}));
    const std::string tree = answers["menu"].dump();
    EXPECT_EQ(tree.find("\"WindowLayer\""), std::string::npos) << "no window opened over the menu";
    EXPECT_EQ(answers["sign-in open"]["objects"][0]["activeInHierarchy"], true);
    EXPECT_EQ(answers["back"], (nlohmann::json{{"ok", true}}));
    EXPECT_TRUE(answers["sign-in closed"]["objects"].empty()) << answers["sign-in closed"];
    EXPECT_EQ(answers["unknown key"]["error"], "SDL knows no key named 'No Such Key'");
    EXPECT_EQ(answers["no key"]["error"], "missing \"key\"");
}

// F11 takes the window to the desktop's full screen; the layout meets the new shape as it meets
// any resize. (SDL's dummy video driver gives its display's size, and does not come back from it.)
TEST(AutomationSession, F11TakesTheWindowFullScreen) {
    WindowSession session;
    auto answers = session.Run({{"", R"({"cmd":"step","frames":2})"},
                                {"window", R"({"cmd":"find","target":"Canvas"})"},
                                {"", R"({"cmd":"key","key":"F11"})"},
                                {"", R"({"cmd":"step","frames":3})"},
                                {"full screen", R"({"cmd":"find","target":"Canvas"})"},
                                {"", R"({"cmd":"quit"})"}},
                               std::chrono::seconds(60));
    ASSERT_TRUE(answers.Complete()) << session.ErrorOutput();
    EXPECT_EQ(answers["window"]["objects"][0]["rect"][2], 540);
    EXPECT_NE(answers["full screen"]["objects"][0]["rect"][2], 540) << answers["full screen"];
    session.CloseInput();
    EXPECT_EQ(session.Wait(), 0) << session.ErrorOutput();
}

// In a window the focus command goes through SDL's own queue, as the window system's events do.
TEST(AutomationSession, AWindowThatLosesTheFocusHoldsTheGame) {
    WindowSession session({"--dt", "0.1"});
    auto answers = session.Run({{"", R"({"cmd":"focus","visible":false})"},
                                {"hidden", R"({"cmd":"step","frames":0})"},
                                {"hidden wait", R"({"cmd":"wait","seconds":10})"},
                                {"hidden tree", R"({"cmd":"tree"})"},
                                {"", R"({"cmd":"focus","visible":true})"},
                                {"seen wait", R"({"cmd":"wait","seconds":6})"},
                                {"seen tree", R"({"cmd":"tree"})"},
                                {"", R"({"cmd":"quit"})"}},
                               std::chrono::seconds(60));
    ASSERT_TRUE(answers.Complete()) << session.ErrorOutput();
    // Frames go on between commands in a window: only the clock shows the pause.
    EXPECT_EQ(answers["hidden wait"]["time"], answers["hidden"]["time"]);
    EXPECT_EQ(answers["hidden tree"]["scene"], "Loading") << "the five-second loading bar waits";
    EXPECT_GE(answers["seen wait"]["time"].get<double>(), answers["hidden"]["time"].get<double>() + 6);
    EXPECT_EQ(answers["seen tree"]["scene"], "Game");
    session.CloseInput();
    EXPECT_EQ(session.Wait(), 0) << session.ErrorOutput();
}

// A script the page answers only after the command gave up: the late answer, and the error the
// closing view hands to scripts still waiting, must land somewhere alive. Stack frames are kept
// poisoned after they return so that a write into one is caught.
TEST(AutomationSession, AWebviewCommandThatTimesOutSurvivesTheLateAnswer) {
    const char* given = std::getenv("ASAN_OPTIONS");
    const std::string previous = given != nullptr ? given : "";
    ASSERT_EQ(::setenv("ASAN_OPTIONS", (previous + ":detect_stack_use_after_return=1").c_str(), 1), 0);
    auto answers = RunSession(
        {{"", R"({"cmd":"wait","seconds":6})"},
         {"", R"({"cmd":"tap","target":"MoneuyCashOut"})"},
         {"", R"({"cmd":"wait","seconds":1})"},
         {"ready", R"({"cmd":"webview","script":"document.readyState"})"},
         {"in time", R"j({"cmd":"webview","script":"new Promise(r=>setTimeout(()=>r(1),1500))"})j"},
         {"too late", R"j({"cmd":"webview","script":"new Promise(r=>setTimeout(()=>r(2),3000))"})j"},
         {"after", R"({"cmd":"step","frames":10})"}},
        "--command-timeout 2");
    if (given != nullptr) {
        ::setenv("ASAN_OPTIONS", previous.c_str(), 1);
    } else {
        ::unsetenv("ASAN_OPTIONS");
    }
    ASSERT_TRUE(answers.Complete()) << answers.Joined();
    EXPECT_EQ(answers["ready"]["ok"], true) << answers["ready"];
    EXPECT_EQ(answers["in time"]["result"], 1) << answers["in time"];
    // Given up after 2 s; the first script's answer arrived meanwhile, the second's never does
    // before the view closes at exit.
    EXPECT_EQ(answers["too late"]["ok"], false);
    EXPECT_EQ(answers["too late"]["error"], "the page did not answer within 2 s");
    EXPECT_EQ(answers["after"]["ok"], true);
}

// A step may not run past the command's wall-time bound, and a signal to end the game stops a
// running step and ends the game as cleanly as a quit does.
TEST(AutomationSession, LongStepsStopAtTheirWallTimeBoundOrAtASignal) {
    {
        WindowSession session({"--headless", "--command-timeout", "0.3"});
        auto answers =
            session.Run({{"step", R"({"cmd":"step","frames":1000000})"}}, std::chrono::seconds(30));
        ASSERT_TRUE(answers.Complete());
        EXPECT_EQ(answers["step"]["ok"], false);
        EXPECT_NE(answers["step"]["error"].get<std::string>().find(
                      "stopped at the command's bound of 0.3 s of wall time"),
                  std::string::npos)
            << answers["step"];
    }
    WindowSession session({"--headless"});
    session.Send(R"({"cmd":"wait","seconds":6})"
                 "\n"
                 R"({"cmd":"step","frames":1000000})"
                 "\n");
    ASSERT_EQ(session.Read(1, std::chrono::seconds(30)).size(), 1u);
    ::usleep(300000);
    session.Signal(SIGTERM);
    auto answers = session.Read(1, std::chrono::seconds(30));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_NE(answers[0]["error"].get<std::string>().find("stopped by a signal"), std::string::npos)
        << answers[0];
    EXPECT_EQ(session.Wait(), 0) << session.ErrorOutput();
}

// A line over the limit is answered with an error and the commands after it still run.
TEST(AutomationSession, ALineOverTheLimitIsAnsweredAndTheNextCommandRuns) {
    auto answers = RunSession({{"long", R"({"cmd":"webview","script":")" + std::string(2 << 20, 'x') + "\"}"},
                               {"next", R"({"cmd":"step","frames":1})"}});
    ASSERT_TRUE(answers.Complete());
    EXPECT_EQ(answers["long"]["ok"], false);
    EXPECT_EQ(answers["long"]["error"], "a command is longer than 1048576 bytes");
    EXPECT_EQ(answers["next"]["frame"], 1);
}

// A board whose pictures cannot be loaded ends the game with an error, not an abort.
TEST(Executable, ABoardPreviewWithADamagedPictureEndsWithAnError) {
    auto dir = std::filesystem::temp_directory_path() / ("stockroom-preview-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The picture is damaged in a full copy of the assets, so the originals other tests use stay
    // as they are. Clearing the directory first removes anything left by an earlier process with
    // the same id.
    std::filesystem::copy(STOCKROOM_ASSETS_DIR, dir / "assets", std::filesystem::copy_options::recursive);
    std::ofstream(dir / "assets" / "Games101" / "game_bg.png", std::ios::trunc) << "not a picture";
    std::string command = std::string(STOCKROOM_APP_PATH) +
                          " --headless --frames 2 --board-preview 1 --assets " + (dir / "assets").string() +
                          " --data-dir " + (dir / "data").string() + " 2>" + (dir / "stderr.txt").string();
    int status = std::system(command.c_str());
    std::ifstream errors(dir / "stderr.txt");
    std::string text((std::istreambuf_iterator<char>(errors)), std::istreambuf_iterator<char>());
    // Removed before the assertions, which may leave the test early. The error text has already
    // been read into memory.
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(WIFEXITED(status)) << text;
    // Exactly 1 tells a handled error from a crash: a game killed by a signal either fails the
    // check above or is reported by the shell as a status over 128.
    EXPECT_EQ(WEXITSTATUS(status), 1) << text;
    EXPECT_NE(text.find("cannot show the board preview: asset 'Games101/game_bg.png' is damaged"),
              std::string::npos)
        << text;
}

TEST(AutomationSession, ATapThatClosesAWindowAnswersWithTheButtonItHit) {
    auto answers = RunSession({{"", R"({"cmd":"wait","seconds":5.5})"},
                               {"", R"({"cmd":"tap","target":"@Shop"})"},
                               {"", R"({"cmd":"wait","seconds":0.5})"},
                               {"close", R"({"cmd":"tap","target":"@Close"})"},
                               {"", R"({"cmd":"wait","seconds":0.5})"},
                               {"shop", R"({"cmd":"find","target":"Sp"})"},
                               {"", R"({"cmd":"quit"})"}});
    ASSERT_TRUE(answers.Complete()) << answers.Joined();
    EXPECT_EQ(answers["close"]["hit"], "Canvas/UIRoot/Layers/WindowLayer/Sp/Safe/Area/Window/@Close");
    EXPECT_TRUE(answers["shop"]["objects"].empty());  // the shop is gone
}

TEST(AutomationSession, TheBoardCommandReadsTheBoardAndAGoodsPathTakesATap) {
    const std::string good =
        "Canvas/UIRoot/Layers/PanelLayer/GameNr/Board/Safe/Column/View/Rows/0/Shelf0/Item0/button";
    auto answers = RunSession(Script{{"no board", R"({"cmd":"board"})"}} + ToFirstBoard() +
                              Script{{"board", R"({"cmd":"board"})"},
                                     {"tap", R"({"cmd":"tap","target":")" + good + R"("})"},
                                     {"after", R"({"cmd":"board"})"},
                                     {"", R"({"cmd":"quit"})"}});
    ASSERT_TRUE(answers.Complete()) << answers.Joined();
    EXPECT_EQ(answers["no board"], nlohmann::json::parse(R"({"ok":true,"board":null})"));

    const nlohmann::json& board = answers["board"]["board"];
    EXPECT_EQ(board["level"], 1);
    EXPECT_EQ(board["slots"], 7);
    EXPECT_EQ(board["mask"], false);
    EXPECT_EQ(board["progress"], "100.00%");
    EXPECT_EQ(board["goods"].size(), 45u);
    EXPECT_EQ(board["rows"].size(), 11u);
    EXPECT_TRUE(board["bar"].empty());
    const nlohmann::json& first = board["goods"][0];
    EXPECT_EQ(first["id"], 0);
    EXPECT_EQ(first["path"], good);
    EXPECT_EQ(first["state"], "shelf");
    EXPECT_EQ(first["pickable"], true);
    EXPECT_EQ(first["guide"], true);
    EXPECT_EQ(first["kind"], 8);
    int guides = 0;
    int pickable = 0;
    for (const auto& g : board["goods"]) {
        guides += g["guide"].get<bool>() ? 1 : 0;
        pickable += g["pickable"].get<bool>() ? 1 : 0;
    }
    EXPECT_EQ(guides, 3);
    // The rows above the board's view are out of a finger's reach.
    EXPECT_LT(pickable, 45);

    EXPECT_EQ(answers["tap"]["hit"], good);
    const nlohmann::json& after = answers["after"]["board"];
    EXPECT_EQ(after["bar"], nlohmann::json::array({0}));
    EXPECT_EQ(after["mask"], true);
    EXPECT_EQ(after["goods"][0]["state"], "bar");
    EXPECT_EQ(after["goods"][0]["pickable"], false);
}

// A screenshot's pixels; fails the test when the file cannot be read.
std::shared_ptr<engine::PixelImage> ReadShot(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto image = engine::PngCodec::Decode(std::as_bytes(std::span(bytes)), error);
    EXPECT_NE(image, nullptr) << path << ": " << error;
    return image;
}

// How many pixels differ between two pictures of one size, within the box [x0, x1) × [y0, y1).
int DifferingPixels(const engine::PixelImage& a, const engine::PixelImage& b, int x0, int y0, int x1,
                    int y1) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, a.height()); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, a.width()); ++x) {
            const auto i = static_cast<size_t>(y) * static_cast<size_t>(a.width()) + static_cast<size_t>(x);
            n += a.pixels()[i] != b.pixels()[i] ? 1 : 0;
        }
    }
    return n;
}

// A pick on a still board moves the good in the frame that handles the tap: the pick's glide,
// started by the bar's step at the start of the pick's sequence, is in that frame's picture, not
// one frame later.
TEST(AutomationSession, APickMovesTheGoodInTheFrameOfTheTap) {
    const std::string good =
        "Canvas/UIRoot/Layers/PanelLayer/GameNr/Board/Safe/Column/View/Rows/0/Shelf0/Item0/button";
    const std::string inBar = "Canvas/UIRoot/Layers/PanelLayer/GameNr/Bottom/Train/Container/Item0/button";
    auto shots =
        std::filesystem::temp_directory_path() / ("stockroom-tapframe-" + std::to_string(::getpid()));
    std::filesystem::create_directories(shots);
    auto shot = [&](const char* name) {
        return R"({"cmd":"screenshot","path":")" + (shots / name).string() + "\"}";
    };
    auto find = [](const std::string& target) { return R"({"cmd":"find","target":")" + target + "\"}"; };
    auto answers = RunSession(ToFirstBoard() + Script{
                                                   {"", R"({"cmd":"wait","seconds":6})"},
                                                   {"good before", find(good)},
                                                   {"", shot("still.png")},
                                                   {"", R"({"cmd":"step","frames":1})"},
                                                   {"", shot("before.png")},
                                                   {"tap", R"({"cmd":"tap","target":")" + good + "\"}"},
                                                   {"", shot("tapped.png")},
                                                   {"in bar", find(inBar)},
                                                   {"", R"({"cmd":"quit"})"},
                                               });
    ASSERT_TRUE(answers.Complete()) << answers.Joined();
    EXPECT_EQ(answers["tap"]["hit"], good);
    auto still = ReadShot(shots / "still.png");
    auto before = ReadShot(shots / "before.png");
    auto tapped = ReadShot(shots / "tapped.png");
    std::filesystem::remove_all(shots);
    ASSERT_TRUE(still && before && tapped);
    ASSERT_EQ(DifferingPixels(*still, *before, 0, 0, before->width(), before->height()), 0)
        << "the board was not still before the tap";

    // Rects are in screen pixels from the top left.
    const nlohmann::json& from = answers["good before"]["objects"][0]["rect"];
    ASSERT_EQ(answers["in bar"]["objects"].size(), 1u) << answers.Joined();
    const nlohmann::json& to = answers["in bar"]["objects"][0]["rect"];
    EXPECT_NE(from, to) << "the good had not moved by the end of the tap's frame";
    const int x0 = to[0].get<int>();
    const int y0 = to[1].get<int>();
    const int w = to[2].get<int>();
    const int h = to[3].get<int>();
    EXPECT_GT(DifferingPixels(*before, *tapped, x0, y0, x0 + w, y0 + h), w * h / 10)
        << "the tap's frame did not draw the good where it has moved to";
}

// The run seed deals the board: the same seed twice gives the same board, another seed another.
TEST(AutomationSession, TheSeedDealsTheBoard) {
    auto boardOf = [](const std::string& seed) {
        auto answers = RunSession(ToFirstBoard() + Script{{"board", R"({"cmd":"board"})"}}, "--seed " + seed);
        return answers.Complete() ? answers["board"]["board"] : nlohmann::json();
    };
    nlohmann::json first = boardOf("7");
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(boardOf("7"), first);
    EXPECT_NE(boardOf("8"), first);
}

// The tutorial on a fresh install, played through the guide's cut-out as a finger would: the three
// marked goods, a tap on the dimmed overlay, the cash counter and the cash window.
TEST(AutomationSession, TheFirstLevelRunsTheWholeGuide) {
    const std::string kGuide = "Canvas/UIRoot/Layers/PanelLayer/GameNr/Guide";
    WindowSession session({"--headless", "--dt", "0.1"});
    auto ask = [&](const Script& script) {
        auto answers = session.Run(script, std::chrono::seconds(60));
        EXPECT_TRUE(answers.Complete()) << script.Text() << answers.Joined();
        for (const auto& a : answers.all()) {
            EXPECT_EQ(a["ok"], true) << a;
        }
        return answers;
    };
    auto find = [&](const std::string& target) {
        auto answers = ask({{"find", R"({"cmd":"find","target":")" + target + "\"}"}});
        return answers.Complete() ? answers["find"]["objects"][0] : nlohmann::json();
    };
    const auto tap = [](const std::string& target) { return R"({"cmd":"tap","target":")" + target + "\"}"; };
    ask(ToFirstBoard());
    auto board = ask({{"board", R"({"cmd":"board"})"}});
    ASSERT_TRUE(board.Complete());
    std::vector<std::string> tutorial;
    for (const auto& good : board["board"]["board"]["goods"]) {
        if (good["guide"].get<bool>()) {
            tutorial.push_back(good["path"].get<std::string>());
        }
    }
    ASSERT_EQ(tutorial.size(), 3u);
    EXPECT_EQ(find("Canvas/TopBar/Bottom/Frame/Level")["text"], "Level 1");
    // The dim covers the top bar as it covers the board: the cash counter, the settings and
    // Escape, which would press the settings, reach nothing before the last step.
    auto early = ask({{"counter", tap("CashCounter")},
                      {"settings", tap("SetUpButton")},
                      {"", R"({"cmd":"key","key":"Escape"})"},
                      {"", R"({"cmd":"wait","seconds":1})"},
                      {"prefs", R"({"cmd":"prefs"})"}});
    ASSERT_TRUE(early.Complete());
    EXPECT_EQ(early["counter"]["hit"], "Canvas/TopBar/Shield");
    EXPECT_EQ(early["settings"]["hit"], "Canvas/TopBar/Shield");
    EXPECT_FALSE(early["prefs"]["prefs"].contains("IsGuide"));
    EXPECT_FALSE(find("SetUp")["activeInHierarchy"] == true);
    EXPECT_FALSE(find("Cs")["activeInHierarchy"] == true);
    for (const std::string& path : tutorial) {
        auto picked = ask({{"tap", tap(path)}, {"", R"({"cmd":"wait","seconds":0.5})"}});
        ASSERT_TRUE(picked.Complete());
        EXPECT_EQ(picked["tap"]["hit"], path);
    }
    ask({{"", R"({"cmd":"wait","seconds":10})"}});
    EXPECT_EQ(
        find(kGuide + "/Tips/Content")["text"],
        "The money earned by eliminating each\nlevel will be accumulated here.You can withdraw real cash "
        "after passing the level!");

    auto mask = ask({{"tap", tap(kGuide + "/Tips")}, {"", R"({"cmd":"wait","seconds":5})"}});
    ASSERT_TRUE(mask.Complete());
    EXPECT_EQ(mask["tap"]["hit"], "Canvas/UIRoot/Layers/PanelLayer/GameNr/Guide/Dim");
    EXPECT_EQ(find(kGuide + "/Tips/Content")["text"],
              "Click here to withdraw your money earned in this level.");
    EXPECT_EQ(find(kGuide + "/Dim/Step4")["activeInHierarchy"], true);

    auto counter = ask({{"tap", tap("Canvas/TopBar/CashCounter/Icon")},
                        {"", R"({"cmd":"wait","seconds":0.5})"},
                        {"prefs", R"({"cmd":"prefs"})"}});
    ASSERT_TRUE(counter.Complete());
    EXPECT_EQ(counter["tap"]["hit"], "Canvas/TopBar/CashCounter/Icon");
    EXPECT_EQ(find("Cs")["activeInHierarchy"], true);
    EXPECT_EQ(find(kGuide)["active"], false);
    EXPECT_EQ(counter["prefs"]["prefs"]["IsGuide"], 1);
    EXPECT_EQ(counter["prefs"]["prefs"]["GAME_GUIDE_YMWS"], 0);

    // With the tutorial over, Escape closes the cash window, then opens the settings, which hold
    // the way home, then closes them.
    const Script escape = {{"", R"({"cmd":"key","key":"Escape"})"}, {"", R"({"cmd":"wait","seconds":1})"}};
    ask(escape);
    EXPECT_FALSE(find("Cs")["activeInHierarchy"] == true);
    ask(escape);
    EXPECT_EQ(find("SetUp")["activeInHierarchy"], true);
    EXPECT_EQ(find("@Home")["activeInHierarchy"], true);
    ask(escape);
    EXPECT_FALSE(find("SetUp")["activeInHierarchy"] == true);
    EXPECT_EQ(find("GameNr")["activeInHierarchy"], true);

    ask({{"", R"({"cmd":"quit"})"}});
    EXPECT_EQ(session.Wait(), 0) << session.ErrorOutput();
    std::ifstream log(session.dir() / "stderr.txt");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    size_t reports = 0;
    for (size_t at = text.find("label:GAME_GUIDE_YMWS"); at != std::string::npos;
         at = text.find("label:GAME_GUIDE_YMWS", at + 1)) {
        ++reports;
    }
    EXPECT_EQ(reports, 1u);
}

}  // namespace
