#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/render/Font.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/OffscreenRenderBackend.h"
#include "engine/render/RenderPass.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

using namespace engine;
using uitest::UiScene;

namespace {

std::shared_ptr<Font> DejaVu() {
    static auto font = Font::LoadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return font;
}

struct ParseCase {
    const char* input;
    std::vector<TextSpan> expected;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.input;
}

class RichTextParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RichTextParse, SplitsIntoStyledSpans) {
    auto spans = RichText::Parse(GetParam().input);
    const auto& expected = GetParam().expected;
    ASSERT_EQ(spans.size(), expected.size());
    for (size_t i = 0; i < spans.size(); ++i) {
        EXPECT_EQ(spans[i].text, expected[i].text) << i;
        EXPECT_EQ(spans[i].style, expected[i].style) << i;
    }
}

TextStyle Bold() {
    return {true, false, {}, {}};
}
TextStyle Italic() {
    return {false, true, {}, {}};
}
TextStyle Tinted(Color c) {
    return {false, false, c, {}};
}
TextStyle Sized(float s) {
    return {false, false, {}, s};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextParse,
    ::testing::Values(ParseCase{"plain", {{"plain", {}}}},
                      ParseCase{"a<b>bold</b>c", {{"a", {}}, {"bold", Bold()}, {"c", {}}}},
                      ParseCase{"<i>x</i>", {{"x", Italic()}}},
                      ParseCase{"<color=#ff0000>red</color>", {{"red", Tinted({1, 0, 0, 1})}}},
                      ParseCase{"<color=#00ff0080>half</color>",
                                {{"half", Tinted(Color::FromBytes(0, 255, 0, 128))}}},
                      ParseCase{"<size=40>big</size>", {{"big", Sized(40)}}},
                      ParseCase{"<b><color=#0000ff>x</color>y</b>",
                                {{"x", {true, false, Color{0, 0, 1, 1}, {}}}, {"y", Bold()}}},
                      // Not in the subset, malformed, or closing nothing: shown as written.
                      ParseCase{"<color=red>x</color>", {{"<color=red>x</color>", {}}}},
                      ParseCase{"a</b>b", {{"a</b>b", {}}}}, ParseCase{"<size=0>x", {{"<size=0>x", {}}}},
                      ParseCase{"1 < 2 > 0", {{"1 < 2 > 0", {}}}}, ParseCase{"<u>x</u>", {{"<u>x</u>", {}}}},
                      // An unclosed tag styles the rest.
                      ParseCase{"a<b>b", {{"a", {}}, {"b", Bold()}}}));

TEST(RichText, OffShowsTagsAsText) {
    auto spans = RichText::Parse("<b>x</b>", false);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].text, "<b>x</b>");
    EXPECT_EQ(RichText::Strip("<b>Cash</b> <color=#ffcc00>$10</color>"), "Cash $10");
}

TextLayoutResult LayOut(const std::string& text, glm::vec2 rect, Alignment a = Alignment::UpperLeft,
                        bool truncate = true) {
    TextLayoutSettings s;
    s.font = DejaVu().get();
    s.fontSize = 20;
    s.alignment = a;
    s.truncate = truncate;
    s.rectSize = rect;
    return TextLayout::Layout(RichText::Parse(text), s);
}

TEST(TextLayout, WrapsAtSpacesBreaksLongWordsAndHonoursNewlines) {
    float wordWidth = LayOut("aaaa", {1000, 1000}).width;
    ASSERT_GT(wordWidth, 20);

    auto three = LayOut("aaaa aaaa aaaa", {wordWidth * 1.5f, 1000});
    EXPECT_EQ(three.lineWidths.size(), 3u);
    EXPECT_FLOAT_EQ(three.lineWidths[0], wordWidth);  // no trailing space counted

    auto broken = LayOut("aaaaaaaaaaaa", {wordWidth, 1000});
    EXPECT_EQ(broken.lineWidths.size(), 3u);

    auto lines = LayOut("one\n\ntwo", {1000, 1000});
    ASSERT_EQ(lines.lineWidths.size(), 3u);
    EXPECT_EQ(lines.lineWidths[1], 0);

    // Unicode words break between characters, never inside one.
    auto utf8 = LayOut("ÄÖÜäöüÄÖÜäöü", {40, 1000});
    for (const auto& run : utf8.runs) {
        EXPECT_EQ(RichText::Strip(run.text).size() % 2, 0u) << run.text;
    }
}

TEST(TextLayout, AlignsLinesAndDropsThoseThatDoNotFit) {
    auto right = LayOut("ab", {300, 100}, Alignment::LowerRight);
    ASSERT_EQ(right.runs.size(), 1u);
    EXPECT_FLOAT_EQ(right.runs[0].x + right.runs[0].width, 300);
    EXPECT_NEAR(right.runs[0].y + right.height, 100, 1.0f);

    auto centred = LayOut("ab", {300, 100}, Alignment::MiddleCenter);
    EXPECT_FLOAT_EQ(centred.runs[0].x, (300 - centred.width) / 2);

    float line = LayOut("x", {300, 1000}).height;
    auto cut = LayOut("one\ntwo\nthree", {300, line * 2.5f});
    EXPECT_EQ(cut.lineWidths.size(), 2u);
    EXPECT_TRUE(cut.truncated);
    auto overflow = LayOut("one\ntwo\nthree", {300, line * 2.5f}, Alignment::UpperLeft, false);
    EXPECT_EQ(overflow.lineWidths.size(), 3u);
}

TEST(TextLayout, StylesChangeMetricsAndColoursReplaceTheBase) {
    float plain = LayOut("Cash", {1000, 1000}).width;
    auto styled = LayOut("<b>Ca</b><i>sh</i>", {1000, 1000});
    ASSERT_EQ(styled.runs.size(), 2u);
    EXPECT_EQ(TTF_GetFontStyle(styled.runs[0].face), TTF_STYLE_BOLD);
    EXPECT_EQ(TTF_GetFontStyle(styled.runs[1].face), TTF_STYLE_ITALIC);
    EXPECT_GT(LayOut("<size=40>Cash</size>", {1000, 1000}).width, plain * 1.8f);
    auto mixed = LayOut("a<size=40>B</size>c", {1000, 1000});
    ASSERT_EQ(mixed.runs.size(), 3u);
    // Baselines agree: the small runs sit lower than the big one's top.
    EXPECT_GT(mixed.runs[0].y, mixed.runs[1].y);
    EXPECT_FLOAT_EQ(mixed.runs[0].y, mixed.runs[2].y);
    auto coloured = LayOut("a<color=#ff0000>b</color>", {1000, 1000});
    ASSERT_EQ(coloured.runs.size(), 2u);
    EXPECT_EQ(coloured.runs[0].color, Color::White());
    EXPECT_EQ(coloured.runs[1].color, (Color{1, 0, 0, 1}));
}

TEST(Text, DrawsItsColourAndRichColoursAtTheOutputResolution) {
    UiScene s(375, 667);  // half a pixel per unit
    OffscreenRenderBackend backend;
    RenderPass pass(s.world, backend);
    s.camera->SetBackgroundColor(Color::Black());
    auto* text = s.Box("label", {0, 0}, {700, 200})->AddComponent<Text>();
    text->SetFont(DejaVu());
    text->SetFontSize(120);
    text->SetColor({0, 1, 0, 1});
    text->SetAlignment(Alignment::MiddleCenter);
    text->SetText("<b>I</b><color=#ff0000>I</color>");
    s.Step();
    auto frame = backend.Capture();
    int green = 0, red = 0;
    for (int y = 0; y < frame->height(); ++y) {
        for (int x = 0; x < frame->width(); ++x) {
            Rgba8 p = frame->Pixel(x, y);
            green += p.g > 200 && p.r < 50;
            red += p.r > 200 && p.g < 50;
        }
    }
    EXPECT_GT(green, 200);
    EXPECT_GT(red, 200);

    // Fading the text keeps its picture and changes only the vertex alpha.
    NullRenderBackend null;
    RenderPass nullPass(s.world, null);
    s.Step();
    const PixelImage* before = null.lastFrame().batches().back().texture.get();
    text->SetAlpha(0.5f);
    s.Step();
    EXPECT_EQ(null.lastFrame().batches().back().texture.get(), before);
    EXPECT_EQ(null.lastFrame().vertices().back().color.a, 128);
    text->SetText("changed");
    s.Step();
    EXPECT_NE(null.lastFrame().batches().back().texture.get(), before);
}

TEST(Text, WithoutAFontDrawsNothingUnlessADefaultIsSet) {
    UiScene s;
    NullRenderBackend backend;
    RenderPass pass(s.world, backend);
    auto* text = s.Box("label", {0, 0}, {300, 100})->AddComponent<Text>();
    text->SetText("hello");
    s.Step();
    EXPECT_TRUE(backend.lastFrame().items().empty());
    EXPECT_EQ(text->preferredWidth(), 0);
    Font::SetDefault(DejaVu());
    s.Step();
    EXPECT_EQ(backend.lastFrame().items().size(), 1u);
    EXPECT_GT(text->preferredWidth(), 0);
    Font::SetDefault(nullptr);
}

}  // namespace
