#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/InputModule.h"
#include "engine/util/Log.h"
#include "support/ads/FakeSdks.h"

namespace screenstest {

// Everything the real scenes need around a headless world: the game's assets in the main
// catalogue, scene files, an in-memory preferences store, recording SDKs and a scratch cache.
// The world steps at 0.1 s unless told otherwise.
class ScreensTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.1f;

    void SetUp() override;
    void TearDown() override;

    // Whole frames of `dt` covering `seconds`.
    void Run(float seconds, float dt = kStep);
    // Opens the main scene "Game" at once and runs its first frames, up to the one in which the
    // main menu is made and shown (at menuMadeAt).
    void OpenGame();

    // The first active object of that name, or the object at that path; fails the test when none.
    engine::GameObject& Find(const std::string& nameOrPath);
    // A click on the button of the named object, as the toolkit delivers it.
    void Click(const std::string& nameOrPath);
    // A press and release at the centre of `target` through the raycast, as a finger makes them,
    // then one frame; the name of what took the press, read before the frame since a close button
    // destroys what it hit. Throws when the target is not drawn.
    std::string TapAt(engine::GameObject& target);
    // Lines of the log at `level` that contain `part`.
    int Lines(engine::LogLevel level, const std::string& part) const;

    engine::CapturingLogSink log;
    engine::World world;
    stockroom::FakeAnalyticsSdk* analytics = nullptr;
    std::filesystem::path cache;
    double menuMadeAt = 0;

private:
    // Made on the first tap, so that tests that feed their own pointer events keep the only one.
    std::unique_ptr<engine::InputModule> input_;
};

}  // namespace screenstest
