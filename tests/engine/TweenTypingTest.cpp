/*
 * Checks how rich text is revealed character by character. TypedText cuts a text to its first n
 * visible characters and closes the tags still open at the cut, and Tweens::Type feeds such
 * prefixes to a setter over time. The table fixes single results, the Balanced helper checks each
 * prefix of a longer text, and the last test covers timing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/TypedText.h"

using namespace engine;

namespace {

// `count` is in visible characters: recognised tags cost nothing, anything else is counted as
// typed.
struct PrefixCase {
    std::string text;
    size_t count;
    std::string prefix;
};

void PrintTo(const PrefixCase& c, std::ostream* os) {
    *os << '"' << c.text << "\" " << c.count;
}

class TypedTextPrefixTest : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(TypedTextPrefixTest, ShowsCharactersAndClosesOpenTags) {
    EXPECT_EQ(TypedText(GetParam().text).Prefix(GetParam().count), GetParam().prefix);
}

// With "<b>bold</b> x", a count of 2 gives "bo" plus the closer, and 0 gives nothing at all, not
// an empty pair of tags. Nested tags are closed innermost first.
INSTANTIATE_TEST_SUITE_P(
    Texts, TypedTextPrefixTest,
    ::testing::Values(PrefixCase{"plain", 3, "pla"}, PrefixCase{"<b>bold</b> x", 0, ""},
                      PrefixCase{"<b>bold</b> x", 2, "<b>bo</b>"},
                      PrefixCase{"<b>bold</b> x", 4, "<b>bold</b>"},
                      PrefixCase{"<b>bold</b> x", 5, "<b>bold</b> "},
                      PrefixCase{"a<color=#ff0000>r<size=40>ed</size></color>", 3,
                                 "a<color=#ff0000>r<size=40>e</size></color>"},
                      PrefixCase{"<color=#11223344><i>ab</i></color>", 1,
                                 "<color=#11223344><i>a</i></color>"},
                      // Badly nested closers still leave every prefix closed.
                      PrefixCase{"<b><i>ab</b>c</i>d", 3, "<b><i>ab</b>c</i>"},
                      // Not tags: typed like text.
                      PrefixCase{"1 < 2 <u>x</u>", 5, "1 < 2"}, PrefixCase{"<color=red>x", 3, "<co"},
                      PrefixCase{"<size=>x", 2, "<s"}, PrefixCase{"<b", 1, "<"},
                      // UTF-8 code points are characters, not bytes.
                      PrefixCase{"\xE6\x8F\x90\xE7\x8E\xB0 \xE2\x82\xAC", 2, "\xE6\x8F\x90\xE7\x8E\xB0"},
                      PrefixCase{"<b>x</b>", 1, "<b>x</b>"}));

// True when the tags in `s` (the ones TypedText knows) open and close as a well-formed stack.
bool Balanced(const std::string& s) {
    // Used as a stack of the tag names still open.
    std::vector<std::string> open;
    for (size_t at = s.find('<'); at != std::string::npos; at = s.find('<', at + 1)) {
        size_t end = s.find('>', at);
        // Without a '>' the length is huge and substr takes the rest of the text, so a broken-off
        // tag is pushed as an opener.
        std::string body = s.substr(at + 1, end - at - 1);
        // Cuts at '=', so that "color=#ffcc00ff" is stored as "color" and matches "/color".
        std::string name = body.substr(0, body.find('='));
        if (name.starts_with("/")) {
            // A closer has to match the latest opener: "<b><i>ab</b>" fails because "i" is on top.
            if (open.empty() || open.back() != name.substr(1)) {
                return false;
            }
            open.pop_back();
        } else {
            open.push_back(name);
        }
    }
    return open.empty();
}

TEST(TypedText, EveryPrefixOfRichTextIsBalanced) {
    TypedText text("Earn <b>dollars</b> by <color=#ffcc00ff><size=36>play<i>ing</i></size></color>!");
    // 5 for "Earn ", 7 for "dollars", 4 for " by ", 7 for "playing" and 1 for "!".
    EXPECT_EQ(text.visibleCount(), 24u);
    for (size_t n = 0; n <= text.visibleCount(); ++n) {
        EXPECT_TRUE(Balanced(text.Prefix(n))) << text.Prefix(n);
    }
}

TEST(TypedText, WithoutRichTextTagsAreCharacters) {
    TypedText text("<b>ab</b>", false);
    // 3 for "<b>", 2 for "ab" and 4 for "</b>".
    EXPECT_EQ(text.visibleCount(), 9u);
    EXPECT_EQ(text.Prefix(2), "<b");
}

TEST(TypingTween, RevealsCharactersInTimeAndWritesOnlyOnChange) {
    World world;
    std::vector<std::string> written;
    Tween t = Tweens::Type([&](const std::string& s) { written.push_back(s); }, "<b>ab</b>cd", 1.2f)
                  .SetEase(Ease::Linear);
    // Four characters in 1.2 s make one every 0.3 s, or every third frame. Thirteen steps still
    // give just five writes, the empty text included, because the setter is skipped while the
    // prefix stays the same.
    for (int i = 0; i < 13; ++i) {
        world.Step(0.1f);
    }
    EXPECT_EQ(written, (std::vector<std::string>{"", "<b>a</b>", "<b>ab</b>", "<b>ab</b>c", "<b>ab</b>cd"}));
    EXPECT_FALSE(t.IsActive());
}

}  // namespace
