#include "board/Gd.h"

namespace stockroom {

engine::Ref<Gd> Gd::Instance;

void Gd::Awake() {
    Instance = this;
}

void Gd::Init() {
    // The board's part ends with the targets handed over; the guide has nothing of its own to
    // show until the tutorial's texts and markers are added to it.
}

}  // namespace stockroom
