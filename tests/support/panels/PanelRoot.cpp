/*
 * Builds the hierarchy from the camera down, since each later piece is parented or wired to
 * earlier ones.
 */
#include "support/panels/PanelRoot.h"

namespace testsupport {

PanelRoot::PanelRoot() {
    camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
    auto* canvasObject = engine::GameObject::Create("Canvas");
    canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->SetWorldCamera(camera);
    root = engine::GameObject::Create("UIRoot", canvasObject);
    // Kept off while UIFrame is added, so it wakes only at the final SetActive, with canvas and
    // layers already set.
    root->SetActive(false);
    layers = engine::GameObject::Create("Layers", root);
    frame = root->AddComponent<stockroom::UIFrame>();
    frame->canvas = canvas;
    frame->layers = &layers->transform();
    root->SetActive(true);
}

}  // namespace testsupport
