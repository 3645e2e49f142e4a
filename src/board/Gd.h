#pragma once

#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/serial/Reflect.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CutoutOverlay.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace stockroom {

class ItemControl;

// The tutorial guide of the first level: it dims the game screen, types short explanations into
// a speech bubble and marks the thing to tap, first the three goods the board reserves for it,
// then the cash counter. The board hands it the goods, starts it on every level-1 board and steps
// it at every pick; a tap on the dimmed overlay finishes the typing.
class Gd : public engine::Behaviour {
    ENGINE_CLASS(Gd, engine::Behaviour)
public:
    // The live guide, set when it wakes; reads as null once it is destroyed.
    static engine::Ref<Gd> Instance;

    // The run-together words of the original layout ("bottomslot", "beeliminated", "alot",
    // "eachlevel") are where its lines broke.
    static constexpr std::array<const char*, 5> TextContent = {
        "Click goods to move them to the bottom\nslot.",
        "Keep clicking! 3 identical goods will be\neliminated.",
        "Every time you eliminate you can get a\nlot of Cash.",
        "The money earned by eliminating each\nlevel will be accumulated here.You can withdraw real cash "
        "after "
        "passing the level!",
        "Click here to withdraw your money earned in this level.",
    };

    engine::Ref<engine::GameObject> tips;     // the speech bubble
    engine::Ref<engine::Text> content;        // its text
    engine::Ref<engine::GameObject> guide;    // the dimmed overlay with the markers
    engine::Ref<engine::CutoutOverlay> mask;  // on `guide`; its hole follows the marker shown
    engine::Ref<ItemControl> image1;
    engine::Ref<ItemControl> image2;
    engine::Ref<ItemControl> image3;
    engine::Ref<ItemControl> image4;  // not used
    engine::Ref<engine::Image> stepImage1;
    engine::Ref<engine::Image> stepImage2;
    engine::Ref<engine::Image> stepImage3;
    engine::Ref<engine::Image> stepImage4;
    int _index = 0;  // steps taken; kept while the guide lives
    engine::Tween tween;

    void Awake() override;
    // Starts the guide on a new level-1 board; the targets are already in image1..image3.
    void Init();
    // One step on; the board calls it at every pick while the tutorial is not over.
    void NextStep();
    // Bound to the overlay: shows the whole current text at once, and after the third pick goes
    // straight on to the cash counter.
    void OnClickedMask();

    // The text of the step reached; past the last step, the last text.
    const char* CurrentText() const;

private:
    void TextControls(const char* text, float time);
    // Switches `marker` on and opens the overlay's hole on it.
    void ShowMarker(engine::Image* marker);
    static void HideMarker(engine::Image* marker);
    static void MoveMarker(engine::Image* marker, const ItemControl* target);
};

}  // namespace stockroom
