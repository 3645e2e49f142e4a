#include "board/GameControl.h"

namespace stockroom {

engine::Ref<GameControl> GameControl::I;

void GameControl::Awake() {
    I = this;
}

void GameControl::OnDestroy() {
    if (I.Get() == this) {
        I = nullptr;
    }
}

CardType GameControl::GetCardType(int num) {
    static constexpr CardType kByNumber[] = {
        CardType::Redull, CardType::Beer,   CardType::Coffee, CardType::Cola,  CardType::Dayao,
        CardType::Fanta,  CardType::Juice,  CardType::Sprite, CardType::Tea,   CardType::Coffee,
        CardType::Dayao,  CardType::Fanta,  CardType::card,   CardType::card2, CardType::card3,
        CardType::card4,  CardType::card5,  CardType::card6,  CardType::card7, CardType::card8,
        CardType::card9,  CardType::card10, CardType::card11,
    };
    if (num < 1 || num > 23) {
        return CardType::Nil;
    }
    return kByNumber[num - 1];
}

}  // namespace stockroom
