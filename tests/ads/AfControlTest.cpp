/*
 * Runs the attribution component inside a real engine world and judges it mostly by the log lines
 * it writes. Each test creates the world and installs an attribution SDK before it adds the
 * component. The first world step starts attribution and a later one delivers the report to the
 * component as listener. The last test takes no steps and calls the listener's methods directly.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ads/AfControl.h"
#include "ads/BuildSettings.h"
#include "ads/LocalAttributionSdk.h"
#include "ads/Sdks.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/DeviceId.h"
#include "engine/platform/Directories.h"
#include "engine/util/Log.h"
#include "support/ads/FakeSdks.h"

using namespace stockroom;

TEST(AfControl, StartsAttributionUnderTheDeviceIdAndLogsTheOrganicReport) {
    // The process id keeps test processes that run at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("af-" + std::to_string(::getpid()));
    {
        engine::World world;
        engine::Directories::SetData(dir);
        Sdks::Install(nullptr, std::make_unique<LocalAttributionSdk>(), nullptr, nullptr);
        engine::CapturingLogSink log;
        auto* af = engine::GameObject::Create("Af")->AddComponent<AfControl>();
        world.Step(0.1f);  // first frame: start
        EXPECT_TRUE(engine::DeviceId::IsValid(AfControl::GUId()));
        EXPECT_EQ(Sdks::Attribution().GetAttributionUserId(), "local-" + AfControl::GUId());
        world.Step(0.1f);  // the report arrives a frame later
        // The searched text stops before the closing brace, so the report may carry further fields
        // after the status.
        EXPECT_TRUE(log.Contains("onConversionDataSuccess{\"af_status\":\"Organic\""));
        EXPECT_TRUE(log.Contains("onConversionDataSuccess af_status : Organic"));
        (void)af;
    }
    std::filesystem::remove_all(dir);
}

TEST(AfControl, DestroyedBeforeTheReportArrivesHearsNothing) {
    auto dir = std::filesystem::temp_directory_path() / ("af2-" + std::to_string(::getpid()));
    {
        engine::World world;
        Sdks::Install(nullptr, std::make_unique<LocalAttributionSdk>(), nullptr, nullptr);
        engine::Directories::SetData(dir);
        auto* go = engine::GameObject::Create("Af");
        go->AddComponent<AfControl>();
        world.Step(0.1f);
        // Frees the listener between the step that starts attribution and the step in which the
        // report would arrive.
        engine::Object::DestroyImmediate(go);
        world.Step(0.1f);  // ASan would catch a report delivered to the freed listener
    }
    std::filesystem::remove_all(dir);
}

TEST(AfControl, ListenerLogsEachReportKind) {
    auto fake = std::make_unique<FakeAttributionSdk>();
    // Filled before the move, which empties the local pointer. The success callback is given "{}",
    // so the "k : v" line must come from this map and not from the callback's text.
    fake->conversionMap = {{"k", "v"}};
    engine::World world;
    Sdks::Install(nullptr, std::move(fake), nullptr, nullptr);
    engine::CapturingLogSink log;
    auto* af = engine::GameObject::Create("Af")->AddComponent<AfControl>();
    af->onConversionDataFail("boom");
    af->onAppOpenAttribution("data");
    af->onAppOpenAttributionFailure("err");
    af->onConversionDataSuccess("{}");
    EXPECT_TRUE(log.Contains("onConversionDataFailboom"));
    EXPECT_TRUE(
        log.Contains("onAppOpenAttribution: This method was replaced by UDL. This is a fake call.data"));
    EXPECT_TRUE(log.Contains(
        "onAppOpenAttributionFailure: This method was replaced by UDL. This is a fake call.err"));
    EXPECT_TRUE(log.Contains("onConversionDataSuccess k : v"));
}
