#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "board/GameControl.h"
#include "board/ItemControl.h"
#include "board/RowItem.h"
#include "board/ShelfControl.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "engine/util/RandomStreams.h"
#include "support/board/BoardScaffold.h"

namespace boardtest {

// A board controller on a 1080 × 1920 screen with plain templates (goods without pictures),
// in a fresh preferences store. Nothing runs until the first Step.
class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PlayerPrefs::OpenInMemory();
        engine::Screen::SetSize(1080, 1920);
        engine::RandomStreams::Seed(20261222);

        scaffold.emplace();
        templates = scaffold->templates;
        board = scaffold->board;
    }

    void Wake() { board->gameObject()->SetActive(true); }
    // Awake only: the first frame lays out no board, so a test can build rows by hand.
    void WakeWithoutBoard() {
        board->SetEnabled(false);
        Wake();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world.Step(1.0f / 60.0f);
        }
    }

    int GoodsOnBoard() const {
        int n = 0;
        for (auto& row : board->rowItems) {
            for (auto& shelf : row->shelves) {
                n += static_cast<int>(shelf->gameItems.size());
            }
        }
        return n;
    }

    engine::World world;
    std::optional<stockroom::BoardScaffold> scaffold;
    engine::GameObject* templates = nullptr;
    stockroom::GameControl* board = nullptr;
};

}  // namespace boardtest
