/*
 * Runs the tutorial from a single counter, `_index`. NextStep advances it and uses the old value
 * to choose both the text from kSteps and the markers to switch. The text typed by a step has the
 * same number as the counter after it, which lets OnClickedMask stop the typing and show the whole
 * text through CurrentText. A new step in one of kSteps, TextContent or the switch therefore needs
 * its match in the others.
 */
#include "board/Gd.h"

#include <algorithm>
#include <iterator>

#include "board/ItemControl.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/ui/UiTweens.h"
#include "services/GoldControl.h"
#include "services/TopBarShield.h"

namespace stockroom {

namespace {

constexpr float kFirstTextTime = 4.0f;
constexpr float kMarkerDrop = 11.0f;  // the first marker sits this much below its good

struct Step {
    int text;  // -1: nothing typed
    float time;
};

// What each step types, by the step counter before it.
constexpr Step kSteps[] = {{1, 4.0f}, {2, 10.0f}, {3, 10.0f}, {-1, 0.0f}, {4, 5.0f}};

}  // namespace

engine::Ref<Gd> Gd::Instance;

ENGINE_REGISTER_CLASS(Gd, "stockroom.Gd") {
    c.Field("tips", &Gd::tips, engine::Required);
    c.Field("content", &Gd::content, engine::Required);
    c.Field("guide", &Gd::guide, engine::Required);
    c.Field("mask", &Gd::mask, engine::Required);
    c.Field("image1", &Gd::image1);
    c.Field("image2", &Gd::image2);
    c.Field("image3", &Gd::image3);
    c.Field("image4", &Gd::image4);
    c.Field("stepImage1", &Gd::stepImage1, engine::Required);
    c.Field("stepImage2", &Gd::stepImage2, engine::Required);
    c.Field("stepImage3", &Gd::stepImage3, engine::Required);
    c.Field("stepImage4", &Gd::stepImage4, engine::Required);
    c.Field("_index", &Gd::_index);
    c.Method("OnClickedMask", &Gd::OnClickedMask);
}

void Gd::Awake() {
    Instance = this;
    // The top bar is drawn over the game screen; its cover carries this dim over it.
    TopBarShield::Dim = mask;
}

const char* Gd::CurrentText() const {
    // The counter comes from the prefab too; a negative one reads as the start.
    int last = static_cast<int>(TextContent.size()) - 1;
    // With five texts the index stays within 0 to 4, so the counter value 5, reached after the
    // last step, still gives text 4.
    return TextContent[static_cast<size_t>(std::clamp(_index, 0, last))];
}

// The counter is not reset, so on a later board the bubble takes up the text of the step already
// reached.
void Gd::Init() {
    if (guide) {
        guide->SetActive(true);
    }
    if (tips) {
        tips->SetActive(true);
    }
    TextControls(CurrentText(), kFirstTextTime);
    MoveMarker(stepImage1.Get(), image1.Get());
    // MoveMarker has just put the marker back on its good when image1 is set, so the drop does not
    // add up over several calls.
    if (stepImage1) {
        glm::vec3 p = stepImage1->transform().localPosition();
        stepImage1->transform().SetLocalPosition({p.x, p.y - kMarkerDrop, p.z});
    }
}

void Gd::NextStep() {
    int s = _index;
    _index = s + 1;
    // The counter has already moved on here, so steps beyond the table are still counted but
    // change nothing on the screen.
    if (s < 0 || s >= static_cast<int>(std::size(kSteps))) {
        return;
    }
    const Step& step = kSteps[s];
    if (step.text >= 0) {
        TextControls(TextContent[static_cast<size_t>(step.text)], step.time);
    }
    switch (s) {
        case 0:
            HideMarker(stepImage1.Get());
            MoveMarker(stepImage2.Get(), image2.Get());
            ShowMarker(stepImage2.Get());
            break;
        case 1:
            HideMarker(stepImage2.Get());
            MoveMarker(stepImage3.Get(), image3.Get());
            ShowMarker(stepImage3.Get());
            break;
        case 2:
            HideMarker(stepImage3.Get());
            break;
        case 4:
            if (stepImage4) {
                ShowMarker(stepImage4.Get());
                engine::RectTransform* counter =
                    GoldControl::Instance ? GoldControl::Instance->Txmage.Get() : nullptr;
                // The marker takes the size and place of the cash counter; without one it stays
                // where it was.
                if (counter != nullptr) {
                    engine::Rect size = counter->rect();
                    stepImage4->transform().SetSizeDelta({size.width, size.height});
                    stepImage4->transform().SetPosition(counter->position());
                }
            }
            break;
        default:
            break;
    }
}

void Gd::OnClickedMask() {
    tween.Kill();
    if (content) {
        content->SetText(CurrentText());
    }
    // These two checks are meant to run one after the other, not as alternatives. A tap at 3 makes
    // the counter 4, which the second check then sees, so the same tap reaches 5, starts the last
    // text and marks the cash counter. A tap at 4 runs only the second.
    if (_index == 3) {
        NextStep();
    }
    if (_index == 4) {
        NextStep();
    }
}

void Gd::TextControls(const char* text, float time) {
    // Two typing tweens on the same text would overwrite each other, so the old one ends first.
    tween.Kill();
    // A guide built without its bubble (the board on its own) only counts the steps.
    if (!content) {
        return;
    }
    tween = engine::UiTweens::Type(*content, text, time);
}

void Gd::ShowMarker(engine::Image* marker) {
    if (marker == nullptr) {
        return;
    }
    marker->gameObject()->SetActive(true);
    if (mask) {
        mask->SetHole(&marker->transform());
    }
}

// The overlay's hole stays where it is; only ShowMarker moves it.
void Gd::HideMarker(engine::Image* marker) {
    if (marker != nullptr) {
        marker->gameObject()->SetActive(false);
    }
}

void Gd::MoveMarker(engine::Image* marker, const ItemControl* target) {
    if (marker != nullptr && target != nullptr) {
        // World positions are used because the marker and the good need not share a parent.
        marker->transform().SetPosition(target->transform().position());
    }
}

}  // namespace stockroom
