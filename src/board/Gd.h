#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/serial/Reflect.h"

namespace stockroom {

class ItemControl;

// The tutorial guide of the first level. The board hands it the three goods it reserves for the
// tutorial and starts it; what the guide then shows and types is the tutorial's own business.
class Gd : public engine::Behaviour {
    ENGINE_CLASS(Gd, engine::Behaviour)
public:
    // The live guide, set when it wakes; reads as null once it is destroyed.
    static engine::Ref<Gd> Instance;

    engine::Ref<ItemControl> image1;
    engine::Ref<ItemControl> image2;
    engine::Ref<ItemControl> image3;
    engine::Ref<ItemControl> image4;  // not used
    int _index = 0;                   // steps taken; kept while the guide lives

    void Awake() override;
    // Starts the guide on a new level-1 board; the targets are already in image1..image3.
    void Init();
    // One step on; the board calls it at every pick while the tutorial is not over.
    void NextStep();
};

}  // namespace stockroom
