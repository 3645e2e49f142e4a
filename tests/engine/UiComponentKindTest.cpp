#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentKind.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace engine;

namespace {

template <int N>
class Plain final : public Component {};

// A game's own graphic, which the engine's passes know only through its bases.
class Badge final : public Image {};

template <int... N>
void AddPlain(GameObject& o, std::vector<std::pair<Component*, uint16_t>>& expected,
              std::integer_sequence<int, N...>) {
    (expected.emplace_back(o.AddComponent<Plain<N>>(), ComponentKind::kOther), ...);
}

// Kinds are kept in a small table by the class's address, with far more classes in a program than
// slots: classes that share a slot must never get each other's answer, the first time or later.
TEST(ComponentKind, EveryClassKeepsItsOwnKindsHoweverManyShareTheTable) {
    World world;
    GameObject* o = GameObject::Create("o");
    constexpr uint16_t kBehaviour = ComponentKind::kBehaviour;
    std::vector<std::pair<Component*, uint16_t>> expected = {
        {&o->transform(), ComponentKind::kOther},
        {o->AddComponent<Badge>(), kBehaviour | ComponentKind::kGraphic | ComponentKind::kLayoutSizeSource},
        {o->AddComponent<VerticalLayoutGroup>(),
         kBehaviour | ComponentKind::kLayoutGroup | ComponentKind::kLayoutSizeSource},
        {o->AddComponent<LayoutElement>(),
         kBehaviour | ComponentKind::kLayoutElement | ComponentKind::kLayoutSizeSource},
        {o->AddComponent<FadeGroup>(), kBehaviour | ComponentKind::kFadeGroup},
        {o->AddComponent<RectMask>(), kBehaviour | ComponentKind::kRectMask},
    };
    AddPlain(*o, expected, std::make_integer_sequence<int, 300>());
    for (int round = 0; round < 3; ++round) {
        for (auto& [component, kind] : expected) {
            ASSERT_EQ(ComponentKind::Of(*component), kind)
                << "round " << round << ", " << typeid(*component).name();
        }
    }
}

}  // namespace
