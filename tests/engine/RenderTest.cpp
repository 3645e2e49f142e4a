#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "UiTestSupport.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/render/Font.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/OffscreenRenderBackend.h"
#include "engine/ui/CutoutOverlay.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RenderPass.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/util/Log.h"

using namespace engine;
using uitest::UiScene;

namespace {

const std::string kFixtures = STOCKROOM_FIXTURES_DIR "/engine/";

std::shared_ptr<Font> DejaVu() {
    static auto font = Font::LoadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return font;
}

// Left half red, right half blue, inside a white frame four pixels wide.
std::shared_ptr<Sprite> FixtureSprite() {
    static auto sprite = [] {
        auto s = Sprite::LoadFile(kFixtures + "ui_sprite.png");
        s->SetBorder({4, 4, 4, 4});
        return s;
    }();
    return sprite;
}

TEST(Canvas, IsSevenHundredFiftyUnitsAcrossAndAsTallAsTheScreensShape) {
    UiScene s(1080, 1920);
    EXPECT_EQ(s.canvas->transform().rect().size(), glm::vec2(750, 750.0f * 1920 / 1080));
    Screen::SetSize(1080, 2400);
    Canvas::UpdateCanvases(s.world);
    EXPECT_FLOAT_EQ(s.canvas->transform().rect().height, 750.0f * 2400 / 1080);
    // A child stretched over the canvas follows; the screen's top-left pixel is the canvas corner.
    auto* full = s.FullScreen("full");
    EXPECT_FLOAT_EQ(full->transform().rect().height, 750.0f * 2400 / 1080);
    EXPECT_EQ(Canvas::ScreenToCanvas({0, 0}), glm::vec2(-375, 750.0f * 2400 / 1080 / 2));
    auto point = Canvas::ScreenPointOf(*s.Box("b", {75, 0}, {10, 10}));
    ASSERT_TRUE(point);
    EXPECT_NEAR(point->x, 540 + 75 * 1080 / 750.0f, 1e-3f);
    EXPECT_NEAR(point->y, 1200, 1e-3f);
    EXPECT_FALSE(Canvas::ScreenPointOf(*GameObject::Create("outside")));
}

TEST(Render, DrawsInHierarchyOrderAcrossCanvasesBySortingOrder) {
    UiScene s;
    NullRenderBackend backend;
    RenderPass pass(s.world, backend);
    auto* a = s.ImageBox("a", {0, 0}, {10, 10});
    auto* parent = s.Box("p", {0, 0}, {10, 10});
    auto* child = parent->AddComponent<Image>();
    auto* grandchild = s.ImageBox("gc", {0, 0}, {10, 10}, parent);
    auto* b = s.ImageBox("b", {0, 0}, {10, 10});
    auto* popupCanvas = GameObject::Create("Popups");
    popupCanvas->AddComponent<Canvas>()->SetSortingOrder(10);
    auto* popup = GameObject::Create("popup", popupCanvas)->AddComponent<Image>();
    auto* under = GameObject::Create("Under");
    under->AddComponent<Canvas>()->SetSortingOrder(-1);
    auto* bottom = GameObject::Create("bottom", under)->AddComponent<Image>();
    GameObject::Create("not on a canvas")->AddComponent<Image>();
    s.Step();

    std::vector<const Graphic*> order;
    for (auto& item : backend.lastFrame().items())
        order.push_back(item.graphic);
    EXPECT_EQ(order, (std::vector<const Graphic*>{bottom, a, child, grandchild, b, popup}));
    // Consecutive solid colours in one clip go out as one batch.
    EXPECT_EQ(backend.lastFrame().batches().size(), 1u);

    b->gameObject()->SetAsFirstSibling();
    parent->SetActive(false);
    a->SetEnabled(false);
    s.Step();
    order.clear();
    for (auto& item : backend.lastFrame().items())
        order.push_back(item.graphic);
    EXPECT_EQ(order, (std::vector<const Graphic*>{bottom, b, popup}));
}

TEST(Render, FadeGroupsMultiplyAlphaAndMasksClipInPixels) {
    UiScene s(1500, 2668);  // two pixels per unit
    NullRenderBackend backend;
    RenderPass pass(s.world, backend);
    auto* outer = s.Box("outer", {0, 0}, {400, 400});
    outer->AddComponent<FadeGroup>()->SetAlpha(0.5f);
    outer->AddComponent<RectMask>();
    auto* inner = s.Box("inner", {100, 0}, {400, 400}, outer);
    inner->AddComponent<RectMask>();
    auto* image = s.ImageBox("image", {0, 0}, {100, 100}, inner);
    image->SetColor({1, 1, 1, 0.5f});
    s.Step();
    ASSERT_EQ(backend.lastFrame().items().size(), 1u);
    const auto& item = backend.lastFrame().items()[0];
    EXPECT_EQ(backend.lastFrame().vertices()[item.firstVertex].color.a, 64);
    // outer spans x -200..200, inner -100..300: clipped to -100..200, y -200..200 (units).
    ASSERT_TRUE(item.clip);
    EXPECT_EQ(*item.clip, (PixelRect{(375 - 100) * 2, (667 - 200) * 2, 300 * 2, 400 * 2}));

    outer->GetComponent<FadeGroup>()->SetAlpha(0);
    s.Step();
    EXPECT_TRUE(backend.lastFrame().items().empty());
}

Rgba8 Average(const PixelImage& img, int x0, int y0, int x1, int y1) {
    int n = 0, r = 0, g = 0, b = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Rgba8 p = img.Pixel(x, y);
            r += p.r;
            g += p.g;
            b += p.b;
            ++n;
        }
    }
    return {static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n), static_cast<uint8_t>(b / n), 255};
}

TEST(Render, OffscreenDrawsColoursClipsAndMirrors) {
    UiScene s;
    OffscreenRenderBackend backend;
    RenderPass pass(s.world, backend);
    s.camera->SetBackgroundColor({0, 1, 0, 1});
    // The sprite at its native size scaled up 4×, and its mirror (half a turn about y) beside it.
    auto* plain = s.ImageBox("plain", {-100, 0}, {32, 24});
    plain->SetSprite(FixtureSprite());
    plain->transform().SetLocalScale({4, 4, 1});
    auto* mirrored = s.ImageBox("mirrored", {100, 0}, {32, 24});
    mirrored->SetSprite(FixtureSprite());
    mirrored->transform().SetLocalScale({4, 4, 1});
    mirrored->transform().SetLocalEulerAngles({0, 180, 0});
    // Half-transparent black over a clip that covers only the left half of its rect.
    auto* clip = s.Box("clip", {-50, 300}, {100, 100});
    clip->AddComponent<RectMask>();
    auto* shade = s.ImageBox("shade", {50, 0}, {200, 100}, clip);
    shade->SetColor({0, 0, 0, 0.5f});
    s.Step();
    auto frame = backend.Capture();
    ASSERT_EQ(frame->width(), 750);
    ASSERT_EQ(frame->height(), 1334);

    Rgba8 left = Average(*frame, 375 - 100 - 40, 667 - 20, 375 - 100 - 20, 667 + 20);
    Rgba8 right = Average(*frame, 375 - 100 + 20, 667 - 20, 375 - 100 + 40, 667 + 20);
    EXPECT_GT(left.r, 240);
    EXPECT_GT(right.b, 240);
    Rgba8 mirrorLeft = Average(*frame, 375 + 100 - 40, 667 - 20, 375 + 100 - 20, 667 + 20);
    Rgba8 mirrorRight = Average(*frame, 375 + 100 + 20, 667 - 20, 375 + 100 + 40, 667 + 20);
    EXPECT_GT(mirrorLeft.b, 240);
    EXPECT_GT(mirrorRight.r, 240);

    EXPECT_NEAR(Average(*frame, 300, 340, 320, 360).g, 128, 3);  // shaded: inside the clip
    EXPECT_EQ(Average(*frame, 430, 340, 450, 360).g, 255);       // clipped away
    EXPECT_EQ(frame->Pixel(5, 5), (Rgba8{0, 255, 0, 255}));      // the camera's background
}

// A whole picture makes one scaled copy; a nine-patch one per stretched cell (all nine here, as
// the screen's half a pixel per unit scales the corners too).
TEST(Render, SteadyScaledPicturesGetAScaledCopyThatLooksTheSame) {
    struct Case {
        Image::Type type;
        size_t copies;
    };
    for (Case c : {Case{Image::Type::Simple, 1}, Case{Image::Type::Sliced, 9}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        UiScene s(375, 667);  // half a pixel per unit: every sprite is scaled
        // Drawn whole every frame, so that the unchanged picture is drawn again and keeps a copy.
        OffscreenRenderBackend backend(OffscreenRenderBackend::Redraw::Everything);
        RenderPass pass(s.world, backend);
        auto* image = s.ImageBox("good", {0, 0}, {300, 240});
        image->SetSprite(FixtureSprite());
        image->SetType(c.type);
        s.Step();
        auto first = backend.Capture();
        EXPECT_EQ(backend.drawer()->scaledTextureCount(), 0u);
        s.Step(2);
        EXPECT_EQ(backend.drawer()->scaledTextureCount(), c.copies);
        // The first frame scales the picture whole too, so the copy gives the very same pixels.
        EXPECT_EQ(backend.Capture()->pixels(), first->pixels());

        // A size that changes every frame (a scale tween, growing fast enough here that even the
        // corners change) makes no copies; unused ones are let go.
        for (int i = 1; i <= 10; ++i) {
            image->transform().SetLocalScale({1 + i * 0.5f, 1 + i * 0.5f, 1});
            s.Step();
        }
        EXPECT_EQ(backend.drawer()->scaledTextureCount(), c.copies);
        image->gameObject()->SetActive(false);
        s.Step(200);
        EXPECT_EQ(backend.drawer()->scaledTextureCount(), 0u);
    }
}

// Opaque pictures at full alpha are copied rather than blended; faded or tinted ones, and
// pictures with any transparent pixel, still blend over what is below.
TEST(Render, OpaquePicturesCoverAndFadedOnesStillBlend) {
    UiScene s(375, 667);
    OffscreenRenderBackend backend;
    RenderPass pass(s.world, backend);
    s.ImageBox("below", {0, 0}, {750, 1334})->SetColor(Color::FromBytes(255, 0, 0));
    auto blue = std::make_shared<Sprite>(std::make_shared<PixelImage>(20, 20, Color::FromBytes(0, 0, 255)));
    auto glass =
        std::make_shared<Sprite>(std::make_shared<PixelImage>(20, 20, Color::FromBytes(0, 0, 255, 128)));
    s.ImageBox("cover", {-200, 0}, {100, 100})->SetSprite(blue);  // scaled: a copy after two frames
    s.ImageBox("native", {0, 300}, {40, 40})->SetSprite(blue);    // drawn pixel for pixel
    auto* faded = s.ImageBox("faded", {0, 0}, {100, 100});
    faded->SetSprite(blue);
    faded->SetColor({1, 1, 1, 0.5f});
    s.ImageBox("glass", {200, 0}, {100, 100})->SetSprite(glass);
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        s.Step();
        auto shot = backend.Capture();
        EXPECT_EQ(shot->Pixel(187 - 100, 333), (Rgba8{0, 0, 255, 255}));
        EXPECT_EQ(shot->Pixel(187, 333 - 150), (Rgba8{0, 0, 255, 255}));
        for (int x : {187, 187 + 100}) {
            Rgba8 mixed = shot->Pixel(x, 333);
            EXPECT_NEAR(mixed.r, 127, 2) << x;
            EXPECT_NEAR(mixed.b, 128, 2) << x;
        }
    }
}

// Transforms past all reason (a bone scaled a billion times, a text box 1e38 wide) draw what can
// be drawn, without an int overflowing on the way to pixels.
TEST(Render, HugeTransformsAndSizesDrawWithoutOverflow) {
    UiScene s;
    OffscreenRenderBackend backend;
    RenderPass pass(s.world, backend);
    s.camera->SetBackgroundColor({0, 1, 0, 1});
    for (float scale : {3e8f, 1e9f, -1e9f, 3e38f}) {
        auto* colour = s.ImageBox("colour", {0, 0}, {10, 10});
        colour->transform().SetLocalScale({scale, scale, 1});
        auto* picture = s.ImageBox("picture", {0, 0}, {32, 24});
        picture->SetSprite(FixtureSprite());
        picture->transform().SetLocalScale({scale, 1, 1});
        picture->SetType(Image::Type::Sliced);
    }
    auto* text = s.Box("text", {0, 0}, {100, 100})->AddComponent<Text>();
    text->SetFont(DejaVu());
    text->SetAlignment(Alignment::MiddleCenter);
    text->SetText("far\naway and wide");
    text->transform().SetSizeDelta({1e38f, 1e38f});
    s.Step(3);  // a steady size asks for a scaled copy on the third frame
    EXPECT_NE(backend.Capture(), nullptr);
}

// A menu logo 30000 units a side, or a skeleton scaled a hundred times, on a real screen: SDL
// would scale each whole into a temporary picture gigabytes large. Only what the screen shows is
// scaled, with the pixels the whole would have there, so that regions drawn again still match.
TEST(Render, PicturesFarLargerThanTheScreenAreScaledOnlyWhereTheyShow) {
    const size_t screenBytes = size_t{1080} * 1920 * 4;
    struct Case {
        Image::Type type;
        bool turned;  // the same picture turned too: the batch is drawn as triangles
    };
    for (Case c : {Case{Image::Type::Simple, false}, Case{Image::Type::Sliced, false},
                   Case{Image::Type::Simple, true}}) {
        SCOPED_TRACE(static_cast<int>(c.type) * 2 + (c.turned ? 1 : 0));
        UiScene s(1080, 1920);
        OffscreenRenderBackend changes;
        OffscreenRenderBackend whole(OffscreenRenderBackend::Redraw::Everything);
        RenderPass pass(s.world, changes);
        auto* logo = s.ImageBox("logo", {0, 0}, {30000, 30000});
        logo->SetSprite(FixtureSprite());
        logo->SetType(c.type);
        if (c.turned) {
            // Its white frame shows across the top of the screen.
            auto* turned = s.ImageBox("turned", {0, 15400}, {30000, 30000});
            turned->SetSprite(FixtureSprite());
            turned->transform().SetLocalEulerAngles({0, 0, 90});
        }
        auto* spot = s.ImageBox("spot", {-200, 0}, {40, 40});
        spot->SetColor(Color::FromBytes(250, 250, 0));
        for (int frame = 0; frame < 4; ++frame) {  // the third asks for a copy kept
            SCOPED_TRACE(frame);
            spot->transform().SetAnchoredPosition({-200.0f + 37 * frame, 13.0f * frame});
            s.Step();
            whole.Submit(pass.lastFrame());
            auto shot = changes.Capture();
            ASSERT_EQ(shot->pixels(), whole.Capture()->pixels());
            // The screen shows the middle of the picture, where its red left half meets the blue
            // (SDL's triangles place a picture to whole pixels of it: there, less than one shows).
            Rgba8 left = shot->Pixel(40, 1500);
            Rgba8 right = shot->Pixel(1040, 1500);
            EXPECT_GT(left.r, left.b);
            if (!c.turned) {
                EXPECT_GT(left.r, right.r);
                EXPECT_LT(left.b, right.b);
            }
            EXPECT_EQ(shot->Pixel(540, 100), c.turned ? (Rgba8{255, 255, 255, 255}) : shot->Pixel(540, 1500));
            EXPECT_LE(changes.drawer()->TextureBytes(), screenBytes + 64 * 1024);
        }
    }

    UiScene s(1080, 1920);
    OffscreenRenderBackend backend;
    RenderPass pass(s.world, backend);
    AssetCatalogue catalogue(STOCKROOM_ASSETS_DIR);
    auto* effect = GameObject::Create("Burst", s.canvasObject);
    effect->transform().SetLocalScale({100, 100, 1});
    auto* animation = effect->AddComponent<SkeletonAnimation>();
    animation->SetSkeletonData(catalogue.LoadNow<SkeletonData>("skeletons/boom.skel.json"));
    effect->AddComponent<SkeletonGraphic>();
    ASSERT_NE(animation->SetAnimation(0, "boom", true), nullptr);
    s.Step(6);
    EXPECT_LE(backend.drawer()->TextureBytes(), 2 * screenBytes);
}

TEST(Render, ScreenshotsNeedAFrameAndAWritablePlace) {
    CapturingLogSink log;
    OffscreenRenderBackend backend;
    EXPECT_FALSE(backend.SavePng("/tmp/never.png"));
    UiScene s(64, 64);
    RenderPass pass(s.world, backend);
    pass.RenderNow();
    EXPECT_FALSE(backend.SavePng("/nonexistent-dir/shot.png"));
    EXPECT_TRUE(log.Contains("/nonexistent-dir/shot.png"));
    auto path = std::filesystem::temp_directory_path() / "stockroom_render_shot.png";
    EXPECT_TRUE(backend.SavePng(path.string()));
    EXPECT_EQ(Sprite::LoadFile(path.string())->texture()->pixels(), backend.Capture()->pixels());
    std::filesystem::remove(path);

    // A device, a path cut short by a NUL, and a disk that fills up: each is reported, and none
    // leaves a file behind.
    EXPECT_FALSE(backend.SavePng("/dev/full"));
    EXPECT_FALSE(backend.SavePng(path.string() + std::string(1, '\0') + "rest"));
    EXPECT_FALSE(std::filesystem::exists(path));
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    rlimit small = limit;
    small.rlim_cur = 16;
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool saved = backend.SavePng(path.string());
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(log.Contains("not written"));
}

// A small scene with one of everything the toolkit draws.
void BuildGoldenScene(UiScene& s) {
    s.camera->SetBackgroundColor(Color::FromBytes(40, 44, 52));
    auto* panel = s.ImageBox("panel", {0, 150}, {600, 700});
    panel->SetSprite(FixtureSprite());
    panel->SetType(Image::Type::Sliced);
    panel->SetColor(Color::FromBytes(255, 255, 255, 200));

    auto* title = s.Box("title", {0, 430}, {560, 120})->AddComponent<Text>();
    title->SetFont(DejaVu());
    title->SetFontSize(44);
    title->SetAlignment(Alignment::MiddleCenter);
    title->SetText("Stockroom <b>bold</b> <i>italic</i>\n<color=#ffcc00>gold</color> <size=28>small</size>");

    auto* simple = s.ImageBox("simple", {-180, 230}, {128, 96});
    simple->SetSprite(FixtureSprite());
    auto* mirror = s.ImageBox("mirror", {0, 230}, {128, 96});
    mirror->SetSprite(FixtureSprite());
    mirror->transform().SetLocalEulerAngles({0, 180, 0});
    auto* turned = s.ImageBox("turned", {180, 230}, {128, 96});
    turned->SetSprite(FixtureSprite());
    turned->transform().SetLocalEulerAngles({0, 0, 30});

    auto* radial = s.ImageBox("radial", {-180, 40}, {160, 160});
    radial->SetColor(Color::FromBytes(80, 200, 120));
    radial->SetType(Image::Type::Filled);
    radial->SetFillOrigin(2);
    radial->SetFillAmount(0.6f);
    auto* bar = s.ImageBox("bar", {80, 40}, {300, 40});
    bar->SetSprite(FixtureSprite());
    bar->SetType(Image::Type::Filled);
    bar->SetFillMethod(Image::FillMethod::Horizontal);
    bar->SetFillAmount(0.7f);

    auto* faded = s.Box("faded", {0, -120}, {600, 120});
    faded->AddComponent<FadeGroup>()->SetAlpha(0.4f);
    s.ImageBox("block", {-150, 0}, {200, 100}, faded)->SetColor({1, 0.3f, 0.3f, 1});
    auto* caption = s.Box("caption", {120, 0}, {300, 100}, faded)->AddComponent<Text>();
    caption->SetFont(DejaVu());
    caption->SetFontSize(30);
    caption->SetText("faded text that wraps onto two lines");

    auto* view = s.ImageBox("view", {0, -320}, {500, 160});
    view->SetColor(Color::FromBytes(20, 20, 20));
    view->gameObject()->AddComponent<RectMask>();
    auto* content = s.Box("content", {0, 40}, {500, 400}, view->gameObject());
    view->gameObject()->AddComponent<ScrollView>()->SetContent(&content->transform());
    for (int i = 0; i < 4; ++i) {
        s.ImageBox("row" + std::to_string(i), {0, 150 - i * 100.0f}, {460, 80}, content)
            ->SetColor(Color::FromBytes(static_cast<uint8_t>(60 + 50 * i), 120, 220));
    }

    auto* marker = s.Box("marker", {-180, 40}, {180, 180});
    s.FullScreen("guide")->AddComponent<CutoutOverlay>()->SetHole(&marker->transform());
}

// The software renderer copies each nine-patch cell from its region of the picture; cells at
// fractional positions still meet edge to edge, with no line of the background between them.
TEST(Render, ASlicedImageAtFractionalSizesShowsNoSeams) {
    UiScene s(1080, 1920);
    OffscreenRenderBackend backend;
    RenderPass pass(s.world, backend);
    s.ImageBox("background", {0, 0}, {750, 1400})->SetColor(Color::FromBytes(255, 0, 255));
    auto white = std::make_shared<Sprite>(std::make_shared<PixelImage>(66, 52, Color::White()));
    white->SetBorder({25, 19, 25, 19});
    white->SetPixelsPerUnit(1.44f);
    auto* sliced = s.ImageBox("sliced", {0.3f, 0.7f}, {463.7f, 51.3f});
    sliced->SetSprite(white);
    sliced->SetType(Image::Type::Sliced);
    s.Step();
    auto frame = backend.Capture();
    // The image covers about 668 x 74 pixels around the screen's centre; look well inside it.
    int seams = 0;
    for (int y = 960 - 30; y <= 960 + 30; ++y) {
        for (int x = 540 - 320; x <= 540 + 320; ++x) {
            seams += frame->Pixel(x, y).g < 250;
        }
    }
    EXPECT_EQ(seams, 0);
}

TEST(Render, GoldenScreenshotOfATestScene) {
    UiScene s(375, 667);
    OffscreenRenderBackend backend(OffscreenRenderBackend::Redraw::Everything);
    RenderPass pass(s.world, backend);
    BuildGoldenScene(s);
    s.Step();
    std::string golden = kFixtures + "ui_golden_scene.png";
    if (std::getenv("STOCKROOM_UPDATE_GOLDEN") != nullptr) {
        ASSERT_TRUE(backend.SavePng(golden));
        GTEST_SKIP() << "golden picture written to " << golden;
    }
    auto expected = Sprite::LoadFile(golden)->texture();
    // The first frame, then one drawn from the scaled copies that steady pictures get.
    for (int frame : {1, 3}) {
        SCOPED_TRACE(frame);
        if (frame == 3) {
            s.Step(2);
            EXPECT_GT(backend.drawer()->scaledTextureCount(), 0u);
        }
        auto actual = backend.Capture();
        ASSERT_EQ(actual->width(), expected->width());
        ASSERT_EQ(actual->height(), expected->height());
        // Tolerant: font rasterisers and blitters may differ by a little from build to build.
        int off = 0;
        double total = 0;
        for (int y = 0; y < actual->height(); ++y) {
            for (int x = 0; x < actual->width(); ++x) {
                Rgba8 a = actual->Pixel(x, y), e = expected->Pixel(x, y);
                int d = std::max({std::abs(a.r - e.r), std::abs(a.g - e.g), std::abs(a.b - e.b)});
                total += d;
                off += d > 32;
            }
        }
        int pixels = actual->width() * actual->height();
        bool same = off <= pixels / 1000 && total / pixels < 1.0;
        if (!same) {
            backend.SavePng("ui_golden_scene.actual.png");
        }
        EXPECT_TRUE(same) << off << " of " << pixels << " pixels differ, mean difference " << total / pixels
                          << "; this frame is in ui_golden_scene.actual.png in the test directory";
    }
}

}  // namespace

namespace {

// Drawing only what changed must give, frame after frame, exactly the picture drawn whole.
TEST(Render, ChangedRegionsDrawTheSamePixelsAsWholeFrames) {
    UiScene s(375, 667);
    OffscreenRenderBackend changes;
    OffscreenRenderBackend whole(OffscreenRenderBackend::Redraw::Everything);
    RenderPass pass(s.world, changes);
    BuildGoldenScene(s);
    auto find = [&](const char* name) { return s.canvasObject->Find(name); };
    auto* title = find("title")->GetComponent<Text>();
    auto* simple = find("simple");
    auto* turned = find("turned");
    auto* block = find("faded/block");
    auto* content = find("view/content");
    auto opaque =
        std::make_shared<Sprite>(std::make_shared<PixelImage>(30, 30, Color::FromBytes(200, 90, 30)));
    Image* cover = nullptr;

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    std::vector<Change> steps = {
        {"move",
         [&] {
             simple->transform().SetAnchoredPosition({-150, 200.5f});
         }},
        {"scale",
         [&] {
             simple->transform().SetLocalScale({1.3f, 0.7f, 1});
         }},
        {"hide", [&] { block->SetActive(false); }},
        {"show", [&] { block->SetActive(true); }},
        {"recolour",
         [&] { find("panel")->GetComponent<Image>()->SetColor(Color::FromBytes(90, 255, 255, 180)); }},
        {"text", [&] { title->SetText("Level <b>12</b>"); }},
        {"fill", [&] { find("bar")->GetComponent<Image>()->SetFillAmount(0.25f); }},
        {"radial fill", [&] { find("radial")->GetComponent<Image>()->SetFillAmount(0.9f); }},
        {"fade", [&] { find("faded")->GetComponent<FadeGroup>()->SetAlpha(0.8f); }},
        {"rotate",
         [&] {
             turned->transform().SetLocalEulerAngles({0, 0, 75});
         }},
        {"scroll under a mask",
         [&] {
             content->transform().SetAnchoredPosition({0, 95});
         }},
        {"reorder", [&] { find("panel")->SetAsLastSibling(); }},
        {"across the corner of a picture drawn with turned ones",
         [&] {
             s.ImageBox("spot", {-70, 230}, {20, 20})->SetColor(Color::FromBytes(250, 250, 0));
         }},
        {"on across it",
         [&] {
             find("spot")->transform().SetAnchoredPosition({-76, 223});
         }},
        {"opaque cover over moving things",
         [&] {
             cover = s.ImageBox("cover", {0, 200}, {360, 300});
             cover->SetSprite(opaque);
             simple->transform().SetAnchoredPosition({-100, 180});
         }},
        {"move under the cover",
         [&] {
             simple->transform().SetAnchoredPosition({-60, 190});
         }},
        {"destroy", [&] { Object::Destroy(turned); }},
        {"destroy the cover", [&] { Object::Destroy(cover->gameObject()); }},
        {"background", [&] { s.camera->SetBackgroundColor(Color::FromBytes(10, 70, 20)); }},
    };
    s.Step();
    for (const Change& c : steps) {
        SCOPED_TRACE(c.what);
        c.make();
        s.Step();
        whole.Submit(pass.lastFrame());
        ASSERT_EQ(changes.Capture()->pixels(), whole.Capture()->pixels());
        EXPECT_FALSE(changes.drawer()->lastRedrawn().empty());
        // And the frame after, with nothing changed: nothing is drawn, and the picture still holds.
        s.Step();
        whole.Submit(pass.lastFrame());
        EXPECT_TRUE(changes.drawer()->lastRedrawn().empty());
        ASSERT_EQ(changes.Capture()->pixels(), whole.Capture()->pixels());
    }
}

// A small change redraws a small part of the screen; under an opaque picture that covers it, only
// that picture is drawn.
TEST(Render, ChangedRegionsStayNearTheChangeAndStartAtAnOpaqueCover) {
    UiScene s(375, 667);
    OffscreenRenderBackend backend;
    RenderPass pass(s.world, backend);
    s.ImageBox("below", {0, 0}, {750, 1334})->SetColor(Color::FromBytes(255, 0, 0, 128));
    auto* mover = s.ImageBox("mover", {0, 0}, {40, 40});
    mover->SetSprite(FixtureSprite());
    auto opaque = std::make_shared<Sprite>(std::make_shared<PixelImage>(8, 8, Color::FromBytes(0, 0, 255)));
    auto* cover = s.ImageBox("cover", {0, 300}, {300, 300});
    cover->SetSprite(opaque);
    s.Step();
    EXPECT_EQ(backend.drawer()->lastDrawnItems(), 3u);

    mover->transform().SetAnchoredPosition({5, 0});
    s.Step();
    int64_t area = 0;
    for (const PixelRect& r : backend.drawer()->lastRedrawn()) {
        area += DirtyRegion::AreaOf(r);
    }
    EXPECT_LT(area, 40 * 40);  // the old and new places, half a pixel per unit, with a pixel to spare
    EXPECT_EQ(backend.drawer()->lastDrawnItems(), 2u);

    mover->transform().SetAnchoredPosition({0, 300});
    s.Step();
    mover->transform().SetAnchoredPosition({10, 310});
    s.Step();
    EXPECT_EQ(backend.drawer()->lastDrawnItems(), 1u);  // the cover alone: the clear and the rest are hidden
    EXPECT_EQ(backend.Capture()->Pixel(187, 333 - 150), (Rgba8{0, 0, 255, 255}));
}

// Rectangles that overlap or nearly touch are joined; many scattered ones become a few; covering
// most of the output, they become all of it.
TEST(Render, DirtyRegionsJoinIntoAFewRectangles) {
    PixelRect screen{0, 0, 1000, 1000};
    DirtyRegion region;
    region.Add({10, 10, 50, 50});
    region.Add({40, 40, 50, 50});
    region.Add({500, 500, 20, 20});
    region.Add({-30, -30, 10, 10});  // off the output
    region.Merge(screen);
    ASSERT_EQ(region.rects().size(), 2u);
    EXPECT_EQ(region.rects()[0], (PixelRect{10, 10, 80, 80}));
    EXPECT_EQ(region.rects()[1], (PixelRect{500, 500, 20, 20}));

    region.Clear();
    for (int i = 0; i < 300; ++i) {
        region.Add({(i * 97) % 950, (i * 61) % 950, 8, 8});
    }
    region.Merge(screen);
    EXPECT_LE(region.rects().size(), DirtyRegion::kMaxRects);
    for (int i = 0; i < 300; ++i) {
        PixelRect r{(i * 97) % 950, (i * 61) % 950, 8, 8};
        EXPECT_TRUE(std::any_of(region.rects().begin(), region.rects().end(), [&](const PixelRect& d) {
            return DirtyRegion::Holds(d, r);
        })) << i;
    }

    region.Clear();
    region.Add({0, 0, 1000, 800});
    region.Merge(screen);
    EXPECT_EQ(region.rects(), std::vector<PixelRect>{screen});
}

}  // namespace

namespace {

// Headless, pictures copied pixel for pixel are blitted straight from their own pixels: the same
// pixels SDL's renderer gives from a texture of them, with no texture holding a second copy.
TEST(Render, OffscreenCopiesFromThePicturesOwnPixelsAsATextureWould) {
    UiScene s(750, 1334);  // one pixel per unit: native-size pictures are not scaled
    OffscreenRenderBackend backend;
    RenderPass pass(s.world, backend);
    BuildGoldenScene(s);
    auto* native = s.ImageBox("native", {-200, -500}, {64, 48});
    native->SetSprite(FixtureSprite());
    native->SetColor(Color::FromBytes(255, 200, 150, 220));
    s.Step();

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 750, 1334, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        SdlDrawer textures(renderer, SdlDrawer::Target::Undefined);
        textures.Draw(pass.lastFrame());
        EXPECT_GT(textures.TextureBytes(), 64u * 48 * 4);
    }
    auto direct = backend.Capture();
    int differing = 0;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const char*>(surface->pixels) +
                                                            static_cast<size_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            differing += row[x] != direct->pixels()[static_cast<size_t>(y) * surface->w + x];
        }
    }
    EXPECT_EQ(differing, 0);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// Pictures and texts drawn at their own size need no texture at all.
TEST(Render, OffscreenPicturesAtTheirOwnSizeHoldNoTexture) {
    UiScene plain(750, 1334);
    OffscreenRenderBackend plainBackend;
    RenderPass plainPass(plain.world, plainBackend);
    auto* picture = plain.ImageBox("picture", {0, 0}, {10, 10});
    picture->SetSprite(FixtureSprite());
    picture->SetNativeSize();
    auto* label = plain.Box("label", {0, 200}, {400, 80})->AddComponent<Text>();
    label->SetFont(DejaVu());
    label->SetText("no second copy");
    plain.Step();
    EXPECT_EQ(plainBackend.drawer()->TextureBytes(), 0u);
    EXPECT_GT(plainBackend.drawer()->lastDrawnItems(), 1u);
}

}  // namespace
