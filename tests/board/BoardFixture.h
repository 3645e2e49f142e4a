#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/GameControl.h"
#include "board/ItemControl.h"
#include "board/RowItem.h"
#include "board/ShelfControl.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/util/RandomStreams.h"

namespace boardtest {

// A board controller on a 1080 × 1920 screen with plain templates (goods without pictures),
// in a fresh preferences store. Nothing runs until the first Step.
class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PlayerPrefs::OpenInMemory();
        engine::Screen::SetSize(1080, 1920);
        engine::RandomStreams::Seed(20261222);

        templates = engine::GameObject::Create("Templates");
        templates->SetActive(false);
        auto* row = engine::GameObject::Create("Row", templates);
        row->transform().SetSizeDelta({723, 100});
        auto* shelf = engine::GameObject::Create("Shelf", templates);
        shelf->transform().SetPivot({0, 0.5f});
        auto* good = engine::GameObject::Create("Good", templates);
        good->transform().SetSizeDelta({100, 100});

        auto* root = engine::GameObject::Create("Game");
        root->SetActive(false);
        board = root->AddComponent<stockroom::GameControl>();
        board->rowItem = row->AddComponent<stockroom::RowItem>();
        board->shelfControl = shelf->AddComponent<stockroom::ShelfControl>();
        board->itemControl = good->AddComponent<stockroom::ItemControl>();
        auto* fade = engine::GameObject::Create("Board", root);
        fade->AddComponent<engine::FadeGroup>();
        auto* rows = engine::GameObject::Create("Rows", fade);
        rows->transform().SetAnchors({0.5f, 0}, {0.5f, 0});
        rows->transform().SetSizeDelta({723, 0});
        board->panleContainer = &rows->transform();
        board->train = &engine::GameObject::Create("SlotBar", root)->transform();
        board->mask = engine::GameObject::Create("Mask", root);
    }

    void TearDown() override {
        engine::PlayerPrefs::Close();
        engine::Screen::Reset();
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
    engine::GameObject* templates = nullptr;
    stockroom::GameControl* board = nullptr;
};

}  // namespace boardtest
