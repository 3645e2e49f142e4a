/*
 * Holds the wheel's prize table and draws from it by weight. The draw, the odds text and the
 * captions all read the same rows, so the odds shown follow the weights used.
 */
#include "screens/WheelOdds.h"

namespace stockroom {

using Kind = WheelPrize::Kind;

// Weights sum to 100, so every chance the window shows is a whole percent and exact.
const std::array<WheelPrize, WheelOdds::kCount> WheelOdds::Prizes = {{
    {Kind::Coins, 50, 30, "COIN50"},
    {Kind::Undo, 1, 10, "UNDO"},
    {Kind::Coins, 200, 14, "COIN200"},
    {Kind::GiftCard, 1, 3, "CARD"},
    {Kind::Coins, 100, 25, "COIN100"},
    {Kind::Shuffle, 1, 10, "SHUFFLE"},
    {Kind::Coins, 500, 6, "COIN500"},
    {Kind::Coins, 1000, 2, "COIN1000"},
}};

int32_t WheelOdds::TotalWeight() {
    int32_t total = 0;
    for (const WheelPrize& prize : Prizes) {
        total += prize.weight;
    }
    return total;
}

int WheelOdds::Draw(engine::Random& random) {
    int32_t roll = random.RangeInt(0, TotalWeight());
    for (int i = 0; i < kCount; ++i) {
        // Each weight is taken off the roll until it drops below 0. A roll of 35 leaves 5 after
        // the first prize and -5 after the second, so index 1 wins.
        roll -= Prizes[i].weight;
        if (roll < 0) {
            return i;
        }
    }
    return kCount - 1;
}

// Multiplying by 100 before the integer division keeps the percentage from becoming 0: 14 * 100 /
// 100 gives "14%".
std::string WheelOdds::OddsText(int index) {
    // NOLINTNEXTLINE(clang-analyzer-core.DivideZero): the fixed weights above sum to 100.
    return std::to_string(Prizes[index].weight * 100 / TotalWeight()) + "%";
}

std::string WheelOdds::Caption(int index) {
    const WheelPrize& prize = Prizes[index];
    switch (prize.kind) {
        case Kind::Coins:
            return std::to_string(prize.amount);
        case Kind::Undo:
            return "Undo";
        case Kind::Shuffle:
            return "Shuffle";
        case Kind::GiftCard:
            return "Gift card";
    }
    return {};
}

}  // namespace stockroom
