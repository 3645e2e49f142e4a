#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/serial/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace stockroom {

// The top bar: keeps clear of the screen's safe area and carries the level-progress widgets the
// board fills in, on a strip under the bar while the game screen is up.
class TopAdap : public engine::Behaviour {
    ENGINE_CLASS(TopAdap, engine::Behaviour)
public:
    static engine::Ref<TopAdap> Instance;

    // Height of the bar's background below the safe-area inset, in reference units.
    static constexpr float kBarHeight = 103.0f;
    // Height of the level-progress strip under the bar.
    static constexpr float kProgressHeight = 35.0f;

    engine::Ref<engine::Image> image;
    engine::Ref<engine::Image> outerBorder;
    engine::Ref<engine::GameObject> Bottom;
    engine::Ref<engine::Image> ProgressBar;
    engine::Ref<engine::Text> ProgressBarText;
    // "Level N" beside the progress strip, written by the board for each board it lays out.
    engine::Ref<engine::Text> LevelText;
    // The cover over the bar (TopBarShield): it reaches as far up as `image` does, so that what
    // it dims is the whole bar, the strip under a notch included.
    engine::Ref<engine::RectTransform> shield;

    void Awake() override;
    void OnDestroy() override;

    // Fits the bar to the top of the safe area.
    void UpR();

private:
    engine::Ref<engine::RectTransform> _rt;
};

}  // namespace stockroom
