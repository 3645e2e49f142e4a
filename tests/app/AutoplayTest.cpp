#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::string log;
};

// The game's autoplay on a fresh data directory: what it printed, what it logged, how it ended.
Outcome Autoplay(const std::string& flags) {
    static int runs = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("stockroom-autoplay-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string command = std::string(STOCKROOM_APP_PATH) + " --headless --dt 0.1 --autoplay --data-dir " +
                          (dir / "data").string() + " " + flags + " 2>" + (dir / "log.txt").string();
    Outcome run;
    FILE* out = ::popen(command.c_str(), "r");
    char buffer[4096];
    while (out != nullptr && std::fgets(buffer, sizeof buffer, out) != nullptr) {
        run.out += buffer;
    }
    int status = out != nullptr ? ::pclose(out) : -1;
    run.status = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream log(dir / "log.txt");
    run.log.assign(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(dir);
    return run;
}

}  // namespace

// One seed plays one game: the player's choices and the game's draws come from it alone.
TEST(Autoplay, TheSameSeedPlaysTheSameGameAndEndsAfterItsPicks) {
    Outcome first = Autoplay("--seed 5 --autoplay-picks 60 --ad-latency 0.3 --ad-countdown 1");
    EXPECT_EQ(first.status, 0) << first.log;
    EXPECT_EQ(first.out.rfind("autoplay: seed 5, picks 60, boards ", 0), 0u) << first.out;
    EXPECT_NE(first.out.find(", violations 0\n"), std::string::npos) << first.out;
    // It made its way from the loading bar through the menu to the board.
    EXPECT_NE(first.log.find("/Zhu/"), std::string::npos);
    EXPECT_NE(first.log.find("/@Play\n"), std::string::npos);

    Outcome again = Autoplay("--seed 5 --autoplay-picks 60 --ad-latency 0.3 --ad-countdown 1");
    EXPECT_EQ(again.out, first.out);
}

TEST(Autoplay, AWrongPickCountIsRefused) {
    Outcome run = Autoplay("--autoplay-picks 0");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.log.find("stockroom: bad value '0' for --autoplay-picks"), std::string::npos) << run.log;
}
