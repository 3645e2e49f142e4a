#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "board/SlotBar.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/util/Log.h"
#include "services/TopAdap.h"

namespace boardtest {

// A board with everything a pick reaches: the slot bar (eight slots, 90 units apart), the goods'
// parent in the bar, the input mask, the lock of the eighth slot, the shuffle's gathering point
// and a top bar with the level progress. Hand-made boards are built with Place after
// WakeWithoutBoard; the log is captured.
class PlayFixture : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        engine::GameObject* root = board->gameObject();
        engine::GameObject* box = scaffold->AddSlotBar(90);
        engine::GameObject::Create("Lock", box->GetChild(7));
        board->addRowIcon = box->GetChild(7);
        board->mask->SetActive(false);
        board->target = &engine::GameObject::Create("Target", root)->transform();

        auto* top = engine::GameObject::Create("TopBar");
        auto* adap = top->AddComponent<stockroom::TopAdap>();
        adap->ProgressBar = engine::GameObject::Create("Fill", top)->AddComponent<engine::Image>();
        adap->ProgressBarText = engine::GameObject::Create("Percent", top)->AddComponent<engine::Text>();
    }

    // A hand-made board of `rows` empty rows for level `level`; nothing is dealt.
    void HandMade(int rows, int level = 2) {
        WakeWithoutBoard();
        board->GetDisplayLocation();
        board->ApplyConfig({.Level = level,
                            .MaxCapacity = 6,
                            .MaxRow = rows,
                            .ElementNumber = 20,
                            .ContainerHigh = rows,
                            .MinColumn = 2,
                            .MaxColumn = 6});
        for (int i = 0; i < rows; ++i) {
            board->GenerateRow();
        }
    }

    // A shelf placed straight into `row` (no fall), its goods of the given kinds.
    stockroom::ShelfControl* Place(int row, int column, std::vector<int> kinds) {
        stockroom::ShelfControl* shelf = board->MakeShelf();
        shelf->Init(row, column, static_cast<int>(kinds.size()));
        board->rowItems[static_cast<size_t>(row)]->Add(*shelf);
        for (size_t i = 0; i < kinds.size(); ++i) {
            shelf->gameItems[i]->cardType = static_cast<stockroom::CardType>(kinds[i]);
        }
        return shelf;
    }

    void Pick(stockroom::ShelfControl& shelf, size_t index) {
        stockroom::ItemControl& good = *shelf.gameItems.at(index);
        shelf.OnItemClicked(good);
    }
    void Pick(stockroom::ItemControl& good) {
        good.gameObject()->parent()->GetComponent<stockroom::ShelfControl>()->OnItemClicked(good);
    }

    void Run(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    std::vector<int> BarKinds() const {
        std::vector<int> kinds;
        for (auto& good : board->trains) {
            kinds.push_back(static_cast<int>(good->cardType));
        }
        return kinds;
    }

    int LogLines(const std::string& part) const {
        return static_cast<int>(std::count_if(log.Lines().begin(), log.Lines().end(), [&](const auto& line) {
            return line.text.find(part) != std::string::npos;
        }));
    }

    stockroom::TopAdap& Top() { return *stockroom::TopAdap::Instance; }

    engine::CapturingLogSink log;
};

}  // namespace boardtest
