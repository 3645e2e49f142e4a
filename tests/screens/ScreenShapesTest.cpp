/*
 * Lays the game out on each screen shape from a JSON list and checks that its parts stay inside
 * the safe area and clear of one another. SetUp applies one shape and works out the limits in
 * screen pixels; On turns an object's rectangle into the same pixels, and ExpectInside compares
 * the two. One test walks through the menu, the windows and the board, the other follows the
 * tutorial's speech bubble from step to step.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ScreensTestSupport.h"
#include "board/Gd.h"
#include "board/ItemControl.h"
#include "engine/core/RectTransform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "panels/UIFrame.h"
#include "services/TopAdap.h"

namespace {

struct Shape {
    std::string name;
    int width = 0, height = 0;
    // Measured y up from the bottom of the screen, unlike Edges; SetUp converts it.
    engine::Rect safeArea;
};

// GoogleTest finds this by argument lookup and prints the name for a failing parameter instead of
// its raw bytes.
void PrintTo(const Shape& shape, std::ostream* out) {
    *out << shape.name;
}

// The shapes the game is laid out for, from the list the gallery photographs.
std::vector<Shape> Shapes() {
    // Read while the tests are being registered, before any of them runs. A missing or malformed
    // list makes parse throw at that point rather than fail a single test.
    std::ifstream in(STOCKROOM_SOURCE_DIR "/tools/screen_shapes.json");
    const nlohmann::json list = nlohmann::json::parse(in);
    std::vector<Shape> shapes;
    for (const auto& s : list["shapes"]) {
        const auto& a = s["safeArea"];
        shapes.push_back(
            {s["name"], s["screen"][0], s["screen"][1],
             engine::Rect{a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), a[3].get<float>()}});
    }
    return shapes;
}

// Edges in screen pixels, y down.
struct Edges {
    float left, top, right, bottom;
};

class ScreenShapesTest : public screenstest::ScreensTest, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        const Shape& s = GetParam();
        engine::Screen::SetSize(s.width, s.height);
        engine::Screen::SetSafeArea(s.safeArea);
        // Flips the safe area to y down. On a screen 2000 high, an area with y 60 and height 1840
        // gets top 2000 - 60 - 1840 = 100 and bottom 2000 - 60 = 1940.
        safe = {s.safeArea.x, s.height - s.safeArea.y - s.safeArea.height, s.safeArea.x + s.safeArea.width,
                s.height - s.safeArea.y};
        // Screen pixels per canvas unit, taken from the width alone: a screen twice as wide as the
        // reference gives 2. It scales the top bar's height, so barBottom is the upper limit for
        // whatever sits below the bar.
        unit = static_cast<float>(s.width) / engine::Canvas::ReferenceSize().x;
        barBottom = safe.top + stockroom::TopAdap::kBarHeight * unit;
    }

    // An inactive object fails the check but is still measured, so the remaining checks run. The
    // overload below measures without asking whether the object is active.
    Edges On(const std::string& path) {
        engine::GameObject& o = Find(path);
        EXPECT_TRUE(o.activeInHierarchy()) << path;
        return On(o);
    }
    Edges On(engine::GameObject& o) {
        // Brings the layout up to date first, since a rectangle read before that could still be
        // the old one.
        engine::Canvas::UpdateCanvases(world);
        engine::Rect r = o.transform().rect();
        glm::mat4 m = engine::Canvas::CanvasMatrix(o, *engine::Canvas::RootCanvasOf(o));
        // The local rectangle is y up, so its upper left corner is (x, y + height). With x -50, y
        // -20, width 100 and height 40, the corners used are (-50, 20) and (50, -20); on screen
        // they become left/top and right/bottom.
        glm::vec2 lo = engine::Canvas::CanvasToScreen(glm::vec2(m * glm::vec4(r.x, r.y + r.height, 0, 1)));
        glm::vec2 hi = engine::Canvas::CanvasToScreen(glm::vec2(m * glm::vec4(r.x + r.width, r.y, 0, 1)));
        return {lo.x, lo.y, hi.x, hi.y};
    }

    // Inside the safe area, with `top` as its upper limit.
    void ExpectInside(const std::string& path, float top) { ExpectInside(On(path), top, path); }
    void ExpectInside(const engine::RectTransform& t, float top) {
        ExpectInside(On(*t.gameObject()), top, t.name());
    }
    void ExpectInside(const Edges& e, float top, const std::string& path) {
        // Half a pixel of tolerance, so rounding in the matrix and scale steps does not fail an
        // edge that lies exactly on the limit.
        const float slack = 0.5f;
        EXPECT_GE(e.top, top - slack) << path << " runs into what is above it";
        EXPECT_LE(e.bottom, safe.bottom + slack) << path << " runs off the safe area's bottom";
        EXPECT_GE(e.left, safe.left - slack) << path;
        EXPECT_LE(e.right, safe.right + slack) << path;
    }

    Edges safe{};
    float unit = 1;
    float barBottom = 0;
};

TEST_P(ScreenShapesTest, TheMenuTheBoardAndEveryWindowFitTheSafeArea) {
    OpenGame();
    Run(1.0f);
    const std::string bar = "Canvas/TopBar";
    for (const char* counter : {"/CoinCounter", "/CashCounter", "/MoneuyCashOut", "/SetUpButton"}) {
        ExpectInside(bar + counter, safe.top);
        EXPECT_LE(On(bar + counter).bottom, barBottom + 0.5f) << counter;
    }

    const std::string menu = "Canvas/UIRoot/Layers/PanelLayer/Zhu/Safe/";
    for (const char* part :
         {"CashOutCard", "Showcase", "Buttons/@SignIn", "Buttons/@Shop", "Buttons/@LuckyGame", "@Play"}) {
        ExpectInside(menu + part, barBottom);
    }
    // The cash-out card sits above both button columns.
    EXPECT_LE(On(menu + "CashOutCard").bottom, On(menu + "Buttons/@SignIn/Icon").top);
    EXPECT_LE(On(menu + "CashOutCard").bottom, On(menu + "Buttons/@Shop/Icon").top);

    for (const char* window : {"UISignIn", "UITask", "LuckyWheel", "Sp", "TXC", "Cs", "SetUp", "CommentPF"}) {
        // Nobody awaits the returned task; the second of frames after it gives the window time to
        // load and settle. Windows are not closed between rounds, so each one is looked up under
        // its own name.
        stockroom::UIFrame::Show(window).Forget();
        Run(1.0f);
        std::string frame = std::string("Canvas/UIRoot/Layers/WindowLayer/") + window + "/Safe/Area/Window";
        ExpectInside(frame, barBottom);
        // The ribbon is optional, so this asks the world directly; the fixture's Find would throw
        // for a window without one.
        if (world.Find(frame + "/Ribbon") != nullptr) {
            ExpectInside(frame + "/Ribbon", barBottom);
        }
    }

    stockroom::UIFrame::Show("GameNr").Forget();
    Run(2.0f);  // the slot bar glides in over a second
    const std::string game = "Canvas/UIRoot/Layers/PanelLayer/GameNr/";
    // The board starts under the level-progress strip and the bottom bars stand on the safe area.
    EXPECT_GE(On(game + "Board/Safe/Column/View").top, On(bar + "/Bottom").bottom - 0.5f);
    ExpectInside(game + "Board/Safe/Column/View", barBottom);
    ExpectInside(game + "Bottom/Train", barBottom);
    ExpectInside(game + "Bottom/Props", barBottom);
    EXPECT_LE(On(game + "Board/Safe/Column/View").bottom, On(game + "Bottom/Train").top + 0.5f);
}

// The tutorial asks for three goods and then the cash counter; its speech bubble may hide none of
// them (nor the marker on them) at any step.
TEST_P(ScreenShapesTest, TheTutorialsBubbleHidesNoneOfTheMarkedGoods) {
    engine::PlayerPrefs::SetInt("First", 1);
    OpenGame();
    Click("@Play");
    Run(2.0f);
    ASSERT_TRUE(stockroom::Gd::Instance);
    stockroom::Gd& guide = *stockroom::Gd::Instance;
    stockroom::ItemControl* goods[] = {guide.image1.Get(), guide.image2.Get(), guide.image3.Get()};
    engine::Image* markers[] = {guide.stepImage1.Get(), guide.stepImage2.Get(), guide.stepImage3.Get()};
    // True when a gap runs between the two boxes on at least one side. Touching counts as apart: a
    // right edge at 100 against a left edge at 100 passes.
    auto apart = [](const Edges& a, const Edges& b) {
        return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
    };
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        ASSERT_NE(goods[step], nullptr);
        const Edges bubble = On(*guide.tips);
        // Starts at the current step because goods already picked no longer need to be seen: step
        // 1 checks goods 1 and 2 only.
        for (int later = step; later < 3; ++later) {
            EXPECT_TRUE(apart(bubble, On(*goods[later]->gameObject()))) << "the bubble hides good " << later;
        }
        EXPECT_TRUE(apart(bubble, On(*markers[step]->gameObject()))) << "the bubble hides the marker";
        // Invokes the handler directly, so the tutorial's overlay plays no part. The second that
        // follows lets the next step take effect before the bubble is measured again.
        goods[step]->button->onClick().Invoke();
        Run(1.0f);
        EXPECT_EQ(guide._index, step + 1);
    }
    EXPECT_TRUE(apart(On(*guide.tips), On("Canvas/TopBar/CashCounter")))
        << "the bubble hides the cash counter";
    ExpectInside(guide.tips->transform(), barBottom);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapesTest, ::testing::ValuesIn(Shapes()),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return "Screen" + info.param.name;
                         });

}  // namespace
