#pragma once

#include <utility>
#include <vector>

#include "board/CardType.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/util/Random.h"

namespace stockroom {

// The board controller.
class GameControl : public engine::Behaviour {
public:
    // The live board controller, set when it wakes and cleared when it is destroyed.
    static engine::Ref<GameControl> I;

    void Awake() override;
    void OnDestroy() override;

    // Generation numbers 1..23 to kinds; anything else is Nil.
    static CardType GetCardType(int num);

    // Reorders in place with a fresh clock-seeded generator. The partner of each position is drawn
    // from [0, count - 1), so the last position is never drawn as a partner.
    template <class T>
    static std::vector<T>& Shuffle(std::vector<T>& list) {
        engine::Random random = engine::Random::FromClock();
        int count = static_cast<int>(list.size());
        for (int i = 0; i < count; ++i) {
            int j = random.RangeInt(0, count - 1);
            if (i != j) {
                std::swap(list[i], list[j]);
            }
        }
        return list;
    }
};

}  // namespace stockroom
