/*
 * Answers which of the kinds the interface cares about a component belongs to, as a bit mask. Of
 * asks a small table first, then a map of the classes seen so far, and only when both miss does it
 * call Learn, which runs the casts. Both tables are statics written without a lock, so calls must
 * not overlap across threads.
 */
#include "engine/ui/ComponentKind.h"

#include <array>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/Behaviour.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutSizeSource.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/ScrollView.h"

namespace engine {
namespace {

template <class T>
uint16_t KindIf(const Component& c, uint16_t kind) {
    return dynamic_cast<const T*>(&c) != nullptr ? kind : ComponentKind::kOther;
}

}  // namespace

// Kinds overlap, so the bits are or-ed: an Image is a Behaviour, a Graphic and a LayoutSizeSource,
// which gives 1 | 2 | 1024 = 1027.
uint16_t ComponentKind::Learn(const Component& c) {
    return KindIf<Behaviour>(c, kBehaviour) | KindIf<Graphic>(c, kGraphic) |
           KindIf<FadeGroup>(c, kFadeGroup) | KindIf<RectMask>(c, kRectMask) | KindIf<Canvas>(c, kCanvas) |
           KindIf<SafeArea>(c, kSafeArea) | KindIf<AspectRatioFitter>(c, kAspectRatioFitter) |
           KindIf<ContentSizeFitter>(c, kContentSizeFitter) | KindIf<LayoutGroup>(c, kLayoutGroup) |
           KindIf<ScrollView>(c, kScrollView) | KindIf<LayoutSizeSource>(c, kLayoutSizeSource) |
           KindIf<LayoutElement>(c, kLayoutElement);
}

uint16_t ComponentKind::Of(const Component& c) {
    // A few dozen classes are met in a frame: a small table indexed by the type's address answers
    // almost every question without hashing, and the full table behind it holds every class seen.
    struct Slot {
        const std::type_info* type = nullptr;
        uint16_t kind = kOther;
    };
    static std::array<Slot, 128> recent;
    static std::unordered_map<const std::type_info*, uint16_t> known;
    const std::type_info* type = &typeid(c);
    // The shift drops low address bits that alignment leaves alike. Types whose addresses lie 1024
    // bytes apart share a slot, as 1024 >> 3 is 128, the table's size.
    Slot& slot = recent[(reinterpret_cast<uintptr_t>(type) >> 3) % recent.size()];
    // The whole pointer is compared, so a shared slot causes a miss and not a wrong answer; an
    // unused slot holds null and matches no type.
    if (slot.type == type) {
        return slot.kind;
    }
    auto it = known.find(type);
    if (it == known.end()) {
        it = known.emplace(type, Learn(c)).first;
    }
    // Replaces whatever type held the slot. That type stays in the map, so meeting it again costs
    // a hash lookup but no new casts.
    slot = Slot{type, it->second};
    return it->second;
}

}  // namespace engine
