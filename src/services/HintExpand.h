#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/serial/Reflect.h"
#include "engine/ui/Text.h"

namespace stockroom {

// The floating hint: a short text that rests for a second, then rises and fades. One hint at a
// time; a request while one is on screen is dropped.
class HintExpand : public engine::Behaviour {
    ENGINE_CLASS(HintExpand, engine::Behaviour)
public:
    static engine::Ref<HintExpand> instance;

    // The hint's object (background and text), active while a hint shows, resting at local y 0.
    engine::Ref<engine::GameObject> hintIcon;
    engine::Ref<engine::Text> hintContent;

    void Awake() override;
    void OnDestroy() override;

    // Shows `hint` unless a hint is already on screen, in which case the new text is dropped.
    void SHint(const std::string& hint);
    // The rise and fade; when the fade ends the hint is put back where it rests and switched off.
    void HintAnim();

private:
    void Finish();
};

}  // namespace stockroom
