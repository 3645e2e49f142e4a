#include "board/Gd.h"

#include "board/ItemControl.h"
#include "engine/serial/ClassBuilder.h"

namespace stockroom {

engine::Ref<Gd> Gd::Instance;

ENGINE_REGISTER_CLASS(Gd, "stockroom.Gd") {
    c.Field("image1", &Gd::image1);
    c.Field("image2", &Gd::image2);
    c.Field("image3", &Gd::image3);
    c.Field("image4", &Gd::image4);
    c.Field("_index", &Gd::_index);
}

void Gd::Awake() {
    Instance = this;
}

void Gd::Init() {
    // The board's part ends with the targets handed over; the guide has nothing of its own to
    // show until the tutorial's texts and markers are added to it.
}

void Gd::NextStep() {
    // The board's part is the count of steps; what each step shows is the tutorial's own.
    ++_index;
}

}  // namespace stockroom
