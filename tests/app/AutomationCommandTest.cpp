/*
 * Checks how one line of JSON becomes a typed command, and which error text a refused line gives.
 * Parse() is called on its own, without a world or a game, so limits and wording are pinned here
 * apart from what the commands do. Accepted lines are compared by kind and values, refused ones by
 * the exact message.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/AutomationCommand.h"

using app::AutomationCommand;
using Kind = AutomationCommand::Kind;

TEST(AutomationCommand, ReadsEveryCommandWithItsValues) {
    // The largest frame count allowed, so the limit itself is inside the range.
    EXPECT_EQ(AutomationCommand::Parse(R"({"cmd":"step","frames":1000000})").frames, 1000000);
    EXPECT_EQ(AutomationCommand::Parse(R"({"cmd":"wait","seconds":0.25})").seconds, 0.25);
    AutomationCommand get =
        AutomationCommand::Parse(R"({"cmd":"get","target":"Canvas/Menu","component":"Text","field":"text"})");
    EXPECT_EQ(get.kind, Kind::Get);
    EXPECT_EQ(get.target, "Canvas/Menu");
    EXPECT_EQ(get.component, "Text");
    EXPECT_EQ(get.field, "text");
    EXPECT_EQ(AutomationCommand::Parse(R"({"cmd":"screenshot","path":"a.png"})").path, "a.png");
    // The command name need not be the first key, and the table below shows that an unknown key
    // such as "extra" is ignored.
    EXPECT_EQ(AutomationCommand::Parse(R"({"script":"1+1","cmd":"webview"})").script, "1+1");
    const std::pair<const char*, Kind> plain[] = {
        {R"({"cmd":"tap","target":"Play"})", Kind::Tap},
        {R"({"cmd":"find","target":"Play"})", Kind::Find},
        {R"({"cmd":"tree"})", Kind::Tree},
        {R"({"cmd":"prefs"})", Kind::Prefs},
        {R"({"cmd":"board","extra":1})", Kind::Board},
        {R"({"cmd":"quit"})", Kind::Quit},
    };
    for (const auto& [line, kind] : plain) {
        EXPECT_EQ(AutomationCommand::Parse(line).kind, kind) << line;
    }
}

TEST(AutomationCommand, RefusesMalformedLinesWithTheAnswersError) {
    // Each row breaks one rule. The frame count 18446744073709551615 is 2^64 - 1, which would turn
    // into -1 if squeezed into a signed 64-bit number. 2e308 is beyond the largest double, about
    // 1.8e308, so there the JSON library's own message is passed on.
    const std::pair<std::string, const char*> cases[] = {
        {"not json", "not JSON"},
        {"{\"cmd\":\"tree\"", "not JSON"},
        {std::string(300, '[') + std::string(300, ']'), "JSON nested deeper than 256 levels"},
        {"[1,2]", "a command is a JSON object"},
        {R"({"frames":1})", "missing \"cmd\""},
        {R"({"cmd":7})", "\"cmd\" must be a string"},
        {R"({"cmd":"dance"})", "unknown command 'dance'"},
        {R"({"cmd":"step","frames":-1})", "\"frames\" must be a whole number from 0 to 1000000"},
        {R"({"cmd":"step","frames":2.5})", "\"frames\" must be a whole number from 0 to 1000000"},
        {R"({"cmd":"step","frames":18446744073709551615})",
         "\"frames\" must be a whole number from 0 to 1000000"},
        {R"({"cmd":"wait","seconds":"1"})", "\"seconds\" must be a number from 0 to 86400"},
        {R"({"cmd":"wait","seconds":86400.5})", "\"seconds\" must be a number from 0 to 86400"},
        {R"({"cmd":"wait","seconds":2e308})",
         "[json.exception.out_of_range.406] number overflow parsing '2e308'"},
        {R"({"cmd":"tap"})", "missing \"target\""},
        {R"({"cmd":"get","target":"Menu","field":"x"})", "missing \"component\""},
        {R"({"cmd":"get","target":"Menu","component":"Text","field":null})", "\"field\" must be a string"},
        {R"({"cmd":"screenshot","path":1})", "\"path\" must be a string"},
    };
    for (const auto& [line, error] : cases) {
        try {
            AutomationCommand::Parse(line);
            // Reached only if Parse() returned, so a line that is wrongly accepted fails by name.
            ADD_FAILURE() << line << " was taken";
        } catch (const AutomationCommand::Error& e) {
            EXPECT_STREQ(e.what(), error) << line;
        }
    }
}
