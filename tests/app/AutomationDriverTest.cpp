/*
 * Sends JSON command lines to the automation driver and checks the JSON it answers with. The
 * driver works on a real engine world with a small object tree, while a fake host advances the
 * frames, records taps and screenshots and throws where a test needs a failure. Commands that
 * cannot be carried out must come back as answers with "ok" false and an error text, and the
 * driver must go on taking commands after them.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "app/AutomationDriver.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "support/TempDir.h"

using nlohmann::json;

namespace {

class FakeHost : public app::AutomationHost {
public:
    explicit FakeHost(engine::World& world) : world(world) {}
    // Steps by the same dt that FixedStep reports, so the frames the driver works out from a
    // number of seconds add up to that time on the world's clock.
    void AdvanceFrames(int64_t frames) override {
        for (int64_t i = 0; i < frames; ++i) {
            world.Step(static_cast<float>(dt));
        }
    }
    double FixedStep() const override { return dt; }
    // Returns the path of the object it was given, so "hit" in the answer shows which object the
    // driver chose.
    std::optional<std::string> Tap(engine::GameObject& target) override {
        tapped = target.Path();
        return target.Path();
    }
    // Returning no path stands for a point with nothing under it, which the driver answers with a
    // null "hit".
    std::optional<std::string> TapAt(glm::vec2 point) override {
        tappedAt = point;
        return std::nullopt;
    }
    void Describe(engine::GameObject&, nlohmann::ordered_json& out) override { out["text"] = "hello"; }
    json GetField(engine::GameObject&, const std::string& component, const std::string& field) override {
        if (component != "Probe") {
            // The driver has to catch this and pass its text on as the answer's error.
            throw std::runtime_error("no component " + component);
        }
        return field;
    }
    void Screenshot(const std::string& path) override { shot = path; }
    json EvaluateInWebView(const std::string&) override { throw std::runtime_error("no page is open"); }

    engine::World& world;
    double dt = 0.1;
    std::string tapped, shot;
    std::optional<glm::vec2> tappedAt;
};

class AutomationDriverTest : public ::testing::Test {
protected:
    AutomationDriverTest() : host(world), driver(world, host) {
        auto* root = engine::GameObject::Create("Canvas");
        // Two objects share the name "Play": this one is inactive and comes first in the tree, the
        // one under Menu is active. The lookups by name and by path are told apart by this.
        auto* hidden = engine::GameObject::Create("Play", root);
        hidden->SetActive(false);
        engine::GameObject::Create("Menu", root);
        engine::GameObject::Create("Play", root->Find("Menu"));
        engine::PlayerPrefs::OpenInMemory();
    }
    // Parsing throws on malformed text, so each use also checks that the answer is valid JSON.
    json Ask(const std::string& line) { return json::parse(driver.Handle(line)); }

    // The order of these members matters: the host and the driver refer to the world, so it must
    // be built before them and destroyed after them.
    engine::World world;
    FakeHost host;
    app::AutomationDriver driver;
};

TEST_F(AutomationDriverTest, StepAndWaitAdvanceTheClock) {
    json a = Ask(R"({"cmd":"step","frames":3})");
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["frame"], 3);
    json b = Ask(R"({"cmd":"wait","seconds":0.5})");
    // Three frames from the step plus 0.5 / 0.1 = 5 from the wait.
    EXPECT_EQ(b["frame"], 8);
    EXPECT_NEAR(b["time"].get<double>(), 0.8, 1e-6);
}

// Neither a step nor a wait may ask for more than a million frames, whatever the fixed step.
TEST_F(AutomationDriverTest, StepAndWaitAreBoundedInFrames) {
    struct Case {
        double dt;
        const char* line;
        const char* error;
    };
    // 4294967296 is 2^32, which would turn into 0 if cut to 32 bits. A wait of 86400 s at 1/60 s
    // is 5184000 frames, and 3000 s at a millionth of a second is 3000000000. 86401 s at 0.1 s is
    // just 864010 frames, so there the limit on seconds alone refuses it.
    const Case cases[] = {
        {0.1, R"({"cmd":"step","frames":1000001})", "\"frames\" must be a whole number from 0 to 1000000"},
        {0.1, R"({"cmd":"step","frames":4294967296})", "\"frames\" must be a whole number from 0 to 1000000"},
        {1.0 / 60, R"({"cmd":"wait","seconds":86400})", "\"seconds\" asks for more than 1000000 frames"},
        {1e-6, R"({"cmd":"wait","seconds":3000})", "\"seconds\" asks for more than 1000000 frames"},
        {0.1, R"({"cmd":"wait","seconds":86401})", "\"seconds\" must be a number from 0 to 86400"},
    };
    for (const Case& c : cases) {
        host.dt = c.dt;
        json a = Ask(c.line);
        EXPECT_EQ(a["ok"], false) << c.line;
        EXPECT_NE(a["error"].get<std::string>().find(c.error), std::string::npos) << c.line << ": " << a;
    }
    // A refused command must not run part of its frames first.
    EXPECT_EQ(world.frameCount(), 0);
    host.dt = 1e-6;
    // The tiny step is not refused in itself: 0.001 s makes 1000 frames, well within the limit.
    EXPECT_EQ(Ask(R"({"cmd":"wait","seconds":0.001})")["frame"], 1000);
}

TEST_F(AutomationDriverTest, TapTakesTheFirstActiveObjectOrAPath) {
    // A bare name passes over the inactive object, although it comes first; a full path names its
    // object exactly and reaches it even when inactive.
    EXPECT_EQ(Ask(R"({"cmd":"tap","target":"Play"})")["hit"], "Canvas/Menu/Play");
    EXPECT_EQ(Ask(R"({"cmd":"tap","target":"Canvas/Play"})")["hit"], "Canvas/Play");
    json missing = Ask(R"({"cmd":"tap","target":"Nothing"})");
    EXPECT_EQ(missing["ok"], false);
}

TEST_F(AutomationDriverTest, TapAtTakesAScreenPointInBounds) {
    json a = Ask(R"({"cmd":"tap","at":[12.5,-3]})");
    EXPECT_EQ(a["ok"], true);
    EXPECT_TRUE(a["hit"].is_null());
    ASSERT_TRUE(host.tappedAt);
    // Both numbers are exact in a float, so they can be compared for equality. The negative one
    // shows that a point off the screen still goes to the host.
    EXPECT_EQ(*host.tappedAt, glm::vec2(12.5f, -3));
    // Cleared so that the check after the loop shows that none of the malformed points reached the
    // host.
    host.tappedAt.reset();
    // One coordinate, a string, an object and a number too large for a float (which ends near
    // 3.4e38) all get the same error.
    for (const char* line : {R"({"cmd":"tap","at":[1]})", R"({"cmd":"tap","at":[1,"2"]})",
                             R"({"cmd":"tap","at":{"x":1,"y":2}})", R"({"cmd":"tap","at":[1e300,0]})"}) {
        json bad = Ask(line);
        EXPECT_EQ(bad["ok"], false) << line;
        EXPECT_EQ(bad["error"], "\"at\" must be [x, y] in screen pixels") << line;
    }
    EXPECT_FALSE(host.tappedAt);
}

TEST_F(AutomationDriverTest, FindTreePrefsGetAndScreenshot) {
    // Unlike a tap by name, find also lists inactive objects, in tree order.
    json found = Ask(R"({"cmd":"find","target":"Play"})");
    ASSERT_EQ(found["objects"].size(), 2u);
    EXPECT_EQ(found["objects"][0]["path"], "Canvas/Play");
    EXPECT_EQ(found["objects"][0]["active"], false);
    EXPECT_EQ(found["objects"][1]["text"], "hello");

    json tree = Ask(R"({"cmd":"tree"})");
    EXPECT_EQ(tree["roots"][0]["name"], "Canvas");
    EXPECT_EQ(tree["roots"][0]["children"][1]["children"][0]["name"], "Play");

    engine::PlayerPrefs::SetInt("Coins", 30);
    engine::PlayerPrefs::SetString("TxInfo_Channel", "paypal");
    json prefs = Ask(R"({"cmd":"prefs"})");
    EXPECT_EQ(prefs["prefs"]["Coins"], 30);
    EXPECT_EQ(prefs["prefs"]["TxInfo_Channel"], "paypal");

    EXPECT_EQ(Ask(R"({"cmd":"get","target":"Menu","component":"Probe","field":"x"})")["value"], "x");
    EXPECT_EQ(Ask(R"({"cmd":"get","target":"Menu","component":"Other","field":"x"})")["error"],
              "no component Other");
    EXPECT_EQ(Ask(R"({"cmd":"screenshot","path":"a.png"})")["ok"], true);
    EXPECT_EQ(host.shot, "a.png");
}

TEST_F(AutomationDriverTest, BadCommandsAreAnsweredAndTheGameGoesOn) {
    // These range from text that is not JSON, through a missing or unknown command, to arguments
    // that are absent, of the wrong type or negative. The last is well formed and fails because
    // the host throws.
    const char* bad[] = {
        "not json",
        "[1,2]",
        R"({"frames":1})",
        R"({"cmd":"dance"})",
        R"({"cmd":"step"})",
        R"({"cmd":"step","frames":-1})",
        R"({"cmd":"step","frames":"2"})",
        R"({"cmd":"wait","seconds":-3})",
        R"({"cmd":"tap","target":5})",
        R"({"cmd":"webview","script":"1+1"})",
    };
    // The brackets balance, so this is valid JSON and only its depth can be refused. Code that
    // recursed once per level could run out of stack on it.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    json tooDeep = Ask(deep);
    EXPECT_EQ(tooDeep["error"], "JSON nested deeper than 256 levels");
    for (const char* line : bad) {
        json a = Ask(line);
        EXPECT_EQ(a["ok"], false) << line;
        EXPECT_TRUE(a["error"].is_string()) << line;
    }
    EXPECT_EQ(Ask(R"({"cmd":"step","frames":1})")["ok"], true);
    EXPECT_FALSE(driver.quitRequested());
    EXPECT_EQ(Ask(R"({"cmd":"quit"})")["ok"], true);
    EXPECT_TRUE(driver.quitRequested());
}

// A stored key or text that is not UTF-8 (a flipped byte the store's integrity check cannot see)
// reaches the answer replaced, not as an abort of the game.
TEST_F(AutomationDriverTest, PrefsThatAreNotUtf8AreAnsweredWithReplacements) {
    testsupport::TempDir dir;
    // The fixture opened the store in memory; this test needs a file that it can alter from
    // outside.
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::Open(dir.Path());
    engine::PlayerPrefs::SetInt("Coins", 30);
    // Setting a value and closing leaves a database with its table in place, ready for the
    // separate connection below.
    engine::PlayerPrefs::Close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &db), SQLITE_OK);
    // The casts store the raw bytes as text without checking them. The first row has a damaged
    // value, the second a damaged key.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO prefs(key, text_value) VALUES ('Name', CAST(x'fffe41' AS TEXT)),"
                           " (CAST(x'ff41' AS TEXT), 'x')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    engine::PlayerPrefs::Open(dir.Path());

    json prefs = Ask(R"({"cmd":"prefs"})");
    ASSERT_EQ(prefs["ok"], true) << prefs;
    EXPECT_EQ(prefs["prefs"]["Coins"], 30);
    // Each invalid byte becomes one U+FFFD, the bytes EF BF BD, so FF FE 41 reads as two of them
    // and "A". The literal is split because "A" is a hex digit and would be taken into the escape
    // before it.
    EXPECT_EQ(prefs["prefs"]["Name"],
              "\xEF\xBF\xBD\xEF\xBF\xBD"
              "A");
    EXPECT_EQ(prefs["prefs"]["\xEF\xBF\xBD"
                             "A"],
              "x");
    EXPECT_EQ(Ask(R"({"cmd":"step","frames":1})")["ok"], true);
}

}  // namespace
