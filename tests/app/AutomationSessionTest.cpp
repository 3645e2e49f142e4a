#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Drives the real executable through its automation channel, as a test tool would.
namespace {

std::vector<nlohmann::json> RunSession(const std::string& script, const std::string& extraFlags = "") {
    auto dir = std::filesystem::temp_directory_path() / ("stockroom-session-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "commands.jsonl") << script;
    std::string command = std::string(STOCKROOM_APP_PATH) +
                          " --headless --automation --dt 0.1 --screen 540x960 " + "--data-dir " +
                          (dir / "data").string() + " " + extraFlags + " < " +
                          (dir / "commands.jsonl").string() + " 2>" + (dir / "stderr.txt").string();
    std::vector<nlohmann::json> answers;
    FILE* out = ::popen(command.c_str(), "r");
    char line[65536];
    while (out != nullptr && std::fgets(line, sizeof line, out) != nullptr) {
        answers.push_back(nlohmann::json::parse(line));
    }
    int status = out != nullptr ? ::pclose(out) : -1;
    EXPECT_EQ(status, 0);
    std::filesystem::remove_all(dir);
    return answers;
}

extern "C" char** environ;

// The game in a window on SDL's dummy video driver, its input a pipe that stays open as a test
// tool's would.
class WindowSession {
public:
    WindowSession() {
        dir_ = std::filesystem::temp_directory_path() / ("stockroom-window-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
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
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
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
        posix_spawn_file_actions_destroy(&actions);
        ::close(toApp_[0]);
        ::close(fromApp_[1]);
    }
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
    // The answers that arrive within the wait, up to `count`.
    std::vector<nlohmann::json> Answers(size_t count, std::chrono::seconds wait) {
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
    int Wait() {
        int status = -1;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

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
    session.Send(R"({"cmd":"wait","seconds":5.5})"
                 "\n"
                 R"({"cmd":"tap","target":"@Play"})"
                 "\n"
                 R"({"cmd":"prefs"})"
                 "\n");
    auto answers = session.Answers(3, std::chrono::seconds(30));
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[1]["hit"], "Canvas/UIRoot/Layers/PanelLayer/Zhu/@Play");
    EXPECT_EQ(answers[2]["prefs"]["GAME_GUIDE_YM"], 0);

    session.Send(R"({"cmd":"quit"})"
                 "\n");
    EXPECT_EQ(session.Answers(1, std::chrono::seconds(30)).size(), 1u);
    session.CloseInput();
    EXPECT_EQ(session.Wait(), 0);
}

TEST(AutomationSession, PlaysFromTheLoadingSceneIntoTheMenuAndTapsItsButtons) {
    auto answers = RunSession(R"({"cmd":"step","frames":1})"
                              "\n"
                              R"({"cmd":"find","target":"Percent"})"
                              "\n"
                              R"({"cmd":"wait","seconds":5.5})"
                              "\n"
                              R"({"cmd":"tap","target":"@Next"})"
                              "\n"
                              R"({"cmd":"bogus"})"
                              "\n"
                              R"({"cmd":"tap","target":"Canvas/UIRoot/Layers/PanelLayer/Zhu/TxHint/@Next"})"
                              "\n"
                              R"({"cmd":"find","target":"TxHint"})"
                              "\n"
                              R"({"cmd":"get","target":"Zhu","component":"Zhu","field":"num"})"
                              "\n"
                              R"({"cmd":"get","target":"Zhu","component":"Zhu","field":"nope"})"
                              "\n"
                              R"({"cmd":"tap","target":"@Play"})"
                              "\n"
                              R"({"cmd":"prefs"})"
                              "\n"
                              R"({"cmd":"quit"})"
                              "\n"
                              R"({"cmd":"step","frames":1})"
                              "\n");
    ASSERT_EQ(answers.size(), 12u);  // nothing is read after quit
    EXPECT_EQ(answers[0]["frame"], 1);
    EXPECT_EQ(answers[1]["objects"][0]["text"], "0%");
    auto rect = answers[1]["objects"][0]["rect"];
    ASSERT_EQ(rect.size(), 4u);
    EXPECT_GT(rect[2].get<double>(), 0);
    // The first press completes the typing hint, the second finishes it.
    EXPECT_EQ(answers[3]["hit"], "Canvas/UIRoot/Layers/PanelLayer/Zhu/TxHint/@Next");
    EXPECT_EQ(answers[4]["ok"], false);
    EXPECT_EQ(answers[5]["ok"], true);
    EXPECT_EQ(answers[6]["objects"][0]["active"], false);
    EXPECT_EQ(answers[7]["value"], 2);
    EXPECT_EQ(answers[8]["ok"], false);
    EXPECT_EQ(answers[9]["hit"], "Canvas/UIRoot/Layers/PanelLayer/Zhu/@Play");
    EXPECT_EQ(answers[10]["prefs"]["First"], 1);
    EXPECT_EQ(answers[10]["prefs"]["GAME_GUIDE_YM"], 0);
    EXPECT_EQ(answers[11]["ok"], true);
}

}  // namespace

TEST(AutomationSession, ATapThatClosesAWindowAnswersWithTheButtonItHit) {
    auto answers = RunSession(R"({"cmd":"wait","seconds":5.5})"
                              "\n"
                              R"({"cmd":"tap","target":"@Shop"})"
                              "\n"
                              R"({"cmd":"wait","seconds":0.5})"
                              "\n"
                              R"({"cmd":"tap","target":"@Close"})"
                              "\n"
                              R"({"cmd":"wait","seconds":0.5})"
                              "\n"
                              R"({"cmd":"find","target":"Sp"})"
                              "\n"
                              R"({"cmd":"quit"})"
                              "\n");
    ASSERT_EQ(answers.size(), 7u);
    EXPECT_EQ(answers[3]["hit"], "Canvas/UIRoot/Layers/WindowLayer/Sp/Window/@Close");
    EXPECT_TRUE(answers[5]["objects"].empty());  // the shop is gone
}
