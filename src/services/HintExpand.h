#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace stockroom {

// The floating hint: a short text that rests for a second, then rises and fades.
class HintExpand : public engine::Behaviour {
public:
    static engine::Ref<HintExpand> instance;

    engine::Ref<engine::GameObject> hintIcon;

    void Awake() override;
    void OnDestroy() override;

    // Shows `hint` unless a hint is already on screen, in which case the new text is dropped.
    void SHint(const std::string& hint);
    void HintAnim();

    const std::string& shownText() const { return shownText_; }

private:
    std::string shownText_;
};

}  // namespace stockroom
