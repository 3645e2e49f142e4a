/*
 * Builds and drives the game scene for the screen tests, with fake SDKs, preferences in memory and
 * a scratch cache directory. Time moves only when a test steps the world. OpenGame must come
 * before Find, Click or TapAt can reach the scene's objects. Click calls a button's handler
 * directly, while TapAt goes through the raycast and so notices whatever covers the target.
 */
#include "ScreensTestSupport.h"

#include <stdlib.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "ads/Sdks.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/SceneFiles.h"
#include "engine/platform/Directories.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Raycaster.h"
#include "panels/UIFrame.h"
#include "screens/Zhu.h"

namespace screenstest {

void ScreensTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "stockroom-screens-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so `pattern` must be writable and names the
    // real directory only after this call.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a scratch directory");
    }
    cache = pattern;
    engine::Directories::SetAssets(STOCKROOM_ASSETS_DIR);
    engine::Directories::SetCache(cache);
    engine::AssetCatalogue::Main().SetRoot(STOCKROOM_ASSETS_DIR);
    engine::SceneFiles::Install(world);
    engine::PlayerPrefs::OpenInMemory();
    auto fakeAnalytics = std::make_unique<stockroom::FakeAnalyticsSdk>();
    // The pointer is taken before ownership moves into Sdks::Install; afterwards `fakeAnalytics`
    // is empty.
    analytics = fakeAnalytics.get();
    stockroom::Sdks::Install(std::make_unique<stockroom::FakeAdMediationSdk>(),
                             std::make_unique<stockroom::FakeAttributionSdk>(), std::move(fakeAnalytics),
                             std::make_unique<stockroom::FakeAdRevenueSdk>());
}

void ScreensTest::TearDown() {
    world.ClearScene();
    // Destroys the remaining roots from the last to the first, so a removal does not shift the
    // indices still to come: with three roots it takes 2, 1, 0.
    for (size_t i = world.rootCount(); i > 0; --i) {
        engine::Object::DestroyImmediate(world.GetRoot(i - 1));
    }
    world.Step(kStep);
    std::error_code ignored;
    // The error_code overload does not throw, so a directory that cannot be removed does not fail
    // the test.
    std::filesystem::remove_all(cache, ignored);
}

void ScreensTest::Run(float seconds, float dt) {
    // Rounds to whole frames: 1 s at a dt of 0.3 runs 3 frames, and less than half a dt runs none.
    int frames = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < frames; ++i) {
        world.Step(dt);
    }
}

void ScreensTest::OpenGame() {
    ASSERT_TRUE(world.LoadSceneNow("Game"));
    // The panel manager wakes with the scene; the main scene's first frame asks for the menu,
    // whose asset arrives on a later frame.
    for (int i = 0; i < 10 && !stockroom::UIFrame::Get<stockroom::Zhu>(); ++i) {
        world.Step(kStep);
    }
    // A failed assertion returns from OpenGame only; the calling test carries on unless it checks
    // for itself.
    ASSERT_TRUE(stockroom::UIFrame::Get<stockroom::Zhu>());
    menuMadeAt = world.time();
}

engine::GameObject& ScreensTest::Find(const std::string& nameOrPath) {
    engine::GameObject* found = world.Find(nameOrPath);
    if (found == nullptr) {
        throw std::runtime_error("no object '" + nameOrPath + "' in the scene");
    }
    return *found;
}

void ScreensTest::Click(const std::string& nameOrPath) {
    auto* button = Find(nameOrPath).GetComponent<engine::Button>();
    if (button == nullptr) {
        throw std::runtime_error("'" + nameOrPath + "' has no button");
    }
    button->onClick().Invoke();
}

std::string ScreensTest::TapAt(engine::GameObject& target) {
    if (!input_) {
        input_ = std::make_unique<engine::InputModule>(world);
    }
    engine::Canvas::UpdateCanvases(world);
    auto point = engine::Canvas::ScreenPointOf(target);
    if (!point) {
        throw std::runtime_error("'" + target.name() + "' is not drawn");
    }
    // Cast before the tap, and the name copied, because the tap may hide or destroy what it hits.
    // The result is the object actually hit, which need not be `target`, or an empty string if
    // there was none.
    auto hit = engine::Raycaster::Raycast(world, *point);
    std::string name = hit && hit->gameObject != nullptr ? hit->gameObject->name() : std::string();
    input_->Tap(*point);
    world.Step(kStep);
    return name;
}

int ScreensTest::Lines(engine::LogLevel level, const std::string& part) const {
    int count = 0;
    for (const auto& line : log.Lines()) {
        if (line.level == level && line.text.find(part) != std::string::npos) {
            ++count;
        }
    }
    return count;
}

}  // namespace screenstest
