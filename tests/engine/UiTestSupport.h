/*
 * Builds a small UI scene for tests, with a sized screen, a camera and a root canvas, and gives
 * helpers to add objects and run frames. A tap is given in canvas units, converted to pixels,
 * passed to the input module and followed by one world step. Buttons made here append their names
 * to a shared list, so a test can check which were clicked and in what order.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputModule.h"

namespace uitest {

// A world with a root canvas on a 750 × 1334 screen (one pixel per reference unit, canvas origin at
// the centre, y up) and an input module. Boxes are placed by centre and size in their parent.
struct UiScene {
    // The members are built before this body runs, so the world exists by the first Create, which
    // is passed no world. The screen size is static state: a later scene replaces it for earlier
    // ones too.
    explicit UiScene(int width = 750, int height = 1334) {
        engine::Screen::SetSize(width, height);
        auto* cam = engine::GameObject::Create("Camera");
        camera = cam->AddComponent<engine::Camera>();
        canvasObject = engine::GameObject::Create("Canvas");
        canvas = canvasObject->AddComponent<engine::Canvas>();
        canvas->SetWorldCamera(camera);
    }

    engine::GameObject* Box(const std::string& name, glm::vec2 centre, glm::vec2 size,
                            engine::GameObject* parent = nullptr) {
        auto* o = engine::GameObject::Create(name, parent != nullptr ? parent : canvasObject);
        o->transform().SetSizeDelta(size);
        o->transform().SetAnchoredPosition(centre);
        return o;
    }
    engine::Image* ImageBox(const std::string& name, glm::vec2 centre, glm::vec2 size,
                            engine::GameObject* parent = nullptr) {
        return Box(name, centre, size, parent)->AddComponent<engine::Image>();
    }
    // A button that records its name in `clicks` when clicked.
    engine::Button* ButtonBox(const std::string& name, glm::vec2 centre, glm::vec2 size,
                              engine::GameObject* parent = nullptr) {
        auto* image = ImageBox(name, centre, size, parent);
        auto* b = image->gameObject()->AddComponent<engine::Button>();
        // The listener holds this scene's address, so the scene must not be copied or moved once
        // it has buttons. The name is captured by value because the parameter is only a reference.
        b->onClick().AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    engine::GameObject* FullScreen(const std::string& name, engine::GameObject* parent = nullptr) {
        auto* o = engine::GameObject::Create(name, parent != nullptr ? parent : canvasObject);
        // Anchors on opposite corners make the rect follow its parent's size, and a zero size
        // delta adds nothing to it.
        o->transform().SetAnchors({0, 0}, {1, 1});
        o->transform().SetSizeDelta({0, 0});
        return o;
    }

    // Root-canvas units to screen pixels.
    static glm::vec2 ToScreen(glm::vec2 canvasPoint) { return engine::Canvas::CanvasToScreen(canvasPoint); }
    void Tap(glm::vec2 canvasPoint) {
        input.Tap(ToScreen(canvasPoint));
        Step();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world.Step(1.0f / 60.0f);
        }
    }

    engine::World world;
    // Bound to the world, so it must stay declared after it: members are built in this order and
    // destroyed in reverse.
    engine::InputModule input{world};
    engine::Camera* camera = nullptr;
    engine::GameObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
    std::vector<std::string> clicks;
};

}  // namespace uitest
