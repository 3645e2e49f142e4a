/*
 * Follows text from markup to drawn quads: parsing into styled spans, laying the spans out as
 * positioned runs, then the Text component's output as seen by a render backend. Parsing and
 * layout are tested as plain function calls without a scene. The drawing tests attach a RenderPass
 * to a scene's world and step it, then read the recorded frame. Expected sizes are mostly worked
 * out from other measurements, because actual widths depend on the font.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "UiTestSupport.h"
#include "engine/render/Font.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/OffscreenRenderBackend.h"
#include "engine/ui/RenderPass.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

using namespace engine;
using uitest::UiScene;

namespace {

std::shared_ptr<Font> DejaVu() {
    // Loaded on the first call and kept for the life of the process, so the raw pointer that
    // LayOut puts in its settings stays valid.
    static auto font = Font::LoadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return font;
}

struct ParseCase {
    const char* input;
    std::vector<TextSpan> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ParseCase. Failures then show the markup instead of raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.input;
}

class RichTextParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RichTextParse, SplitsIntoStyledSpans) {
    auto spans = RichText::Parse(GetParam().input);
    const auto& expected = GetParam().expected;
    // An ASSERT, because the loop below indexes both lists by the same count.
    ASSERT_EQ(spans.size(), expected.size());
    for (size_t i = 0; i < spans.size(); ++i) {
        EXPECT_EQ(spans[i].text, expected[i].text) << i;
        EXPECT_EQ(spans[i].style, expected[i].style) << i;
    }
}

// The positions are bold, italic, colour and size. Empty braces mean that no tag gave that colour
// or size.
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

// Six hex digits give a colour with full alpha; eight end with the alpha, where 80 is 128. In the
// nested case, closing the colour returns to the enclosing bold, so the y after it is bold but
// untinted.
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
    // Strip drops the tags and keeps the text, while Parse with rich text off keeps both.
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
    // A rect far wider than the text gives the natural width of one word, which the cases below
    // use as their unit.
    float wordWidth = LayOut("aaaa", {1000, 1000}).width;
    ASSERT_GT(wordWidth, 20);

    // One and a half words of room can't hold two words and a space, so each of the three words
    // takes its own line.
    auto three = LayOut("aaaa aaaa aaaa", {wordWidth * 1.5f, 1000});
    EXPECT_EQ(three.lineWidths.size(), 3u);
    EXPECT_FLOAT_EQ(three.lineWidths[0], wordWidth);  // no trailing space counted

    // Twelve letters with room for four, and no space to break at, split into 4 + 4 + 4.
    auto broken = LayOut("aaaaaaaaaaaa", {wordWidth, 1000});
    EXPECT_EQ(broken.lineWidths.size(), 3u);

    auto lines = LayOut("one\n\ntwo", {1000, 1000});
    ASSERT_EQ(lines.lineWidths.size(), 3u);
    // The empty line between two newlines keeps its place, with no width.
    EXPECT_EQ(lines.lineWidths[1], 0);

    // Unicode words break between characters, never inside one.
    auto utf8 = LayOut("ÄÖÜäöüÄÖÜäöü", {40, 1000});
    for (const auto& run : utf8.runs) {
        // Each of these letters takes two bytes in UTF-8, so a cut inside one would leave a run
        // with an odd byte count.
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
    // Two and a half lines of height hold two whole lines; the third would only half fit, so it is
    // dropped and reported as truncated.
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
    // The style is a property of the SDL_ttf font object, so the two runs need separate faces for
    // both checks to hold.
    EXPECT_EQ(TTF_GetFontStyle(styled.runs[0].face), TTF_STYLE_BOLD);
    EXPECT_EQ(TTF_GetFontStyle(styled.runs[1].face), TTF_STYLE_ITALIC);
    // Twice the size should give about twice the width; 1.8 leaves room for rounding in the glyph
    // metrics.
    EXPECT_GT(LayOut("<size=40>Cash</size>", {1000, 1000}).width, plain * 1.8f);
    auto mixed = LayOut("a<size=40>B</size>c", {1000, 1000});
    ASSERT_EQ(mixed.runs.size(), 3u);
    // Baselines agree: the small runs sit lower than the big one's top.
    EXPECT_GT(mixed.runs[0].y, mixed.runs[1].y);
    EXPECT_FLOAT_EQ(mixed.runs[0].y, mixed.runs[2].y);
    auto coloured = LayOut("a<color=#ff0000>b</color>", {1000, 1000});
    ASSERT_EQ(coloured.runs.size(), 2u);
    // LayOut sets no base colour, so a run without a colour tag shows the default, white.
    EXPECT_EQ(coloured.runs[0].color, Color::White());
    EXPECT_EQ(coloured.runs[1].color, (Color{1, 0, 0, 1}));
}

TEST(Text, DrawsItsColourAndRichColoursAtTheOutputResolution) {
    UiScene s(375, 667);  // half a pixel per unit
    OffscreenRenderBackend backend;
    // Nothing calls the pass directly: it has to exist before the step, because stepping the world
    // is what makes it draw to its backend.
    RenderPass pass(s.world, backend);
    s.camera->SetBackgroundColor(Color::Black());
    auto* text = s.Box("label", {0, 0}, {700, 200})->AddComponent<Text>();
    text->SetFont(DejaVu());
    text->SetFontSize(120);
    text->SetColor({0, 1, 0, 1});
    text->SetAlignment(Alignment::MiddleCenter);
    // The first letter has no colour tag and takes the component's green, while the second is
    // tagged red.
    text->SetText("<b>I</b><color=#ff0000>I</color>");
    s.Step();
    auto frame = backend.Capture();
    int green = 0, red = 0;
    for (int y = 0; y < frame->height(); ++y) {
        for (int x = 0; x < frame->width(); ++x) {
            Rgba8 p = frame->Pixel(x, y);
            // Each comparison adds 0 or 1. The thresholds leave out the black background and the
            // darker, blended edge pixels.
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
    // Half of 255 is 127.5, which rounds to 128.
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
    // The default font is shared by the whole process, so the checks above need that no earlier
    // test has set one. The text isn't touched here: the next step alone must pick the font up.
    Font::SetDefault(DejaVu());
    s.Step();
    EXPECT_EQ(backend.lastFrame().items().size(), 1u);
    EXPECT_GT(text->preferredWidth(), 0);
}

// The picture's opaque pixels, by colour.
std::map<std::tuple<int, int, int>, int> OpaqueColours(const PixelImage& picture) {
    std::map<std::tuple<int, int, int>, int> colours;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            Rgba8 p = picture.Pixel(x, y);
            // Partly covered edge pixels are left out, so the counts compare solid glyph areas
            // only.
            if (p.a == 255) {
                ++colours[{p.r, p.g, p.b}];
            }
        }
    }
    return colours;
}

TEST(Text, AShadowIsOneMoreQuadUnderTheFaceInItsOwnColourOnly) {
    UiScene s(375, 667);  // half a pixel per unit
    NullRenderBackend backend;
    RenderPass pass(s.world, backend);
    auto* text = s.Box("label", {0, 0}, {700, 200})->AddComponent<Text>();
    text->SetFont(DejaVu());
    text->SetFontSize(120);
    text->SetColor({1, 1, 1, 0.5f});
    text->SetText("I<color=#ff0000>I</color>");
    text->SetEffect(Text::Effect::Shadow);
    text->SetEffectColor(Color::FromBytes(0, 0, 255, 204));
    text->SetEffectDistance({6, -10});
    s.Step();

    const DrawList& frame = backend.lastFrame();
    ASSERT_EQ(frame.items().size(), 2u);
    ASSERT_EQ(frame.batches().size(), 2u);
    const auto& vertices = frame.vertices();
    // Items are drawn in order, so the shadow as item 0 lies beneath the face. Both vertices are
    // the first corner of their quad, which makes their difference the shadow's offset.
    const Vertex& shadow = vertices[frame.items()[0].firstVertex];
    const Vertex& face = vertices[frame.items()[1].firstVertex];
    // Six units right and ten down, at half a pixel per unit (screen y runs down).
    EXPECT_FLOAT_EQ(shadow.position.x - face.position.x, 3);
    EXPECT_FLOAT_EQ(shadow.position.y - face.position.y, 5);
    // The shadow's alpha multiplies the text's own; the face keeps the text's.
    EXPECT_EQ(shadow.color.a, 102);
    // The text's 0.5 alpha gives 128. For the shadow, 204 / 255 is 0.8, times 0.5 is 0.4, and 0.4
    // of 255 is 102.
    EXPECT_EQ(face.color.a, 128);

    // The face has both colours; the shadow only its own, and the same shape.
    const PixelImage& facePicture = *frame.batches()[1].texture;
    const PixelImage& shadowPicture = *frame.batches()[0].texture;
    auto faceColours = OpaqueColours(facePicture);
    int white = faceColours[{255, 255, 255}];
    int red = faceColours[{255, 0, 0}];
    EXPECT_GT(white, 50);
    EXPECT_GT(red, 50);
    auto shadowColours = OpaqueColours(shadowPicture);
    ASSERT_EQ(shadowColours.size(), 1u);
    // Equal counts show that the white and the red letter both cast the shadow. The extra
    // parentheses stop the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ((shadowColours[{0, 0, 255}]), white + red);

    // Turning the effect off leaves the face alone.
    text->SetEffect(Text::Effect::None);
    s.Step();
    ASSERT_EQ(backend.lastFrame().items().size(), 1u);
    // With no shadow in front of it, the face's quad now starts at vertex 0.
    EXPECT_EQ(backend.lastFrame().vertices()[0].color.a, 128);
}

TEST(Text, AnOutlineSurroundsTheFaceInEightDirections) {
    UiScene s;
    NullRenderBackend backend;
    RenderPass pass(s.world, backend);
    auto* text = s.Box("label", {0, 0}, {700, 200})->AddComponent<Text>();
    text->SetFont(DejaVu());
    text->SetText("Play");
    text->SetEffect(Text::Effect::Outline);
    // The mixed signs check that only the distance along each axis matters, since the copies go
    // both ways. At one pixel per unit the offsets equal these numbers.
    text->SetEffectDistance({-2, 3});
    s.Step();

    const DrawList& frame = backend.lastFrame();
    ASSERT_EQ(frame.items().size(), 2u);
    const auto& items = frame.items();
    // All eight copies share one item, at four vertices each: 32 in total.
    ASSERT_EQ(items[0].vertexCount, 8u * 4u);
    glm::vec2 face = frame.vertices()[items[1].firstVertex].position;
    std::set<std::pair<float, float>> offsets;
    // Steps from quad to quad, comparing the first corner of each with that of the face. Repeated
    // offsets would merge in the set and leave fewer than eight.
    for (size_t v = items[0].firstVertex; v < items[0].firstVertex + items[0].vertexCount; v += 4) {
        glm::vec2 corner = frame.vertices()[v].position;
        offsets.insert({corner.x - face.x, corner.y - face.y});
    }
    std::set<std::pair<float, float>> expected;
    for (float dy : {-3.0f, 0.0f, 3.0f}) {
        for (float dx : {-2.0f, 0.0f, 2.0f}) {
            // A three by three grid without its centre, where the face itself stands, leaves the
            // eight directions.
            if (dx != 0 || dy != 0) {
                expected.insert({dx, dy});
            }
        }
    }
    EXPECT_EQ(offsets, expected);
    EXPECT_EQ(frame.vertices()[items[0].firstVertex].color.a, 128);  // the default effect colour

    // Along one axis only: two copies, not the same one three times over.
    text->SetEffectDistance({3, 0});
    s.Step();
    // With no vertical distance the eight directions shrink to (-3, 0) and (3, 0), so eight
    // vertices remain.
    EXPECT_EQ(backend.lastFrame().items()[0].vertexCount, 2u * 4u);
}

}  // namespace
