#include <gtest/gtest.h>

#include <cstdio>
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
