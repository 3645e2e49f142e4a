/*
 * Runs the executable with its version flag and checks that it prints one line and exits with 0.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/Version.h"

TEST(Version, IsPrintedWithTheNameAndTheGameDoesNotStart) {
    // Merging the error stream makes any stray log line break the comparison.
    FILE* out = ::popen((std::string(STOCKROOM_APP_PATH) + " --version --headless 2>&1").c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, out) != nullptr) {
        text += chunk;
    }
    EXPECT_EQ(::pclose(out), 0);
    EXPECT_EQ(text, std::string(app::kGameName) + " " + app::kGameVersion + "\n");
    EXPECT_NE(std::string(app::kGameVersion), "");
}
