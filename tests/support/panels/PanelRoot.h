#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "panels/UIFrame.h"

namespace testsupport {

// The panel manager as the main scene sets it up, without the game: a camera, a canvas drawn with
// it, and the interface root "UIRoot" carrying UIFrame with its layer root "Layers". Made in a fresh
// world, the manager starts afresh; the root is switched on, so the manager has woken.
class PanelRoot {
public:
    PanelRoot();

    engine::Camera* camera = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::GameObject* root = nullptr;
    engine::GameObject* layers = nullptr;
    stockroom::UIFrame* frame = nullptr;
};

}  // namespace testsupport
