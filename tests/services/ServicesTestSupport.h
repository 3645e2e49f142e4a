#pragma once

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"

namespace servicestest {

// A headless world over an in-memory preferences store, stepped at a fixed delta.
class WorldTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.1f;

    void SetUp() override { engine::PlayerPrefs::OpenInMemory(); }
    void TearDown() override {
        world.ClearScene();
        world.Step(kStep);
    }

    // Whole frames of `dt` covering `seconds`.
    void Run(float seconds, float dt = kStep) {
        int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) {
            world.Step(dt);
        }
    }

    engine::World world;
};

// Adds T to `object` while it is switched off, lets `wire` set its fields, then switches the
// object on, so Awake sees the fields as a scene would have set them.
template <class T>
T* AddWired(engine::GameObject* object, const std::function<void(T&)>& wire) {
    bool active = object->activeSelf();
    object->SetActive(false);
    T* component = object->AddComponent<T>();
    wire(*component);
    object->SetActive(active);
    return component;
}

using testsupport::TempDir;

}  // namespace servicestest
