#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/LayoutPass.h"

namespace engine {
namespace {

bool HasEnabledCanvas(const GameObject& o) {
    auto* c = o.GetComponent<Canvas>();
    return c != nullptr && c->enabled();
}

void CollectRoots(GameObject* o, std::vector<Canvas*>& out) {
    if (!o->activeInHierarchy()) {
        return;
    }
    if (HasEnabledCanvas(*o)) {
        out.push_back(o->GetComponent<Canvas>());
        return;
    }
    for (size_t i = 0; i < o->childCount(); ++i) {
        CollectRoots(o->GetChild(i), out);
    }
}

}  // namespace

bool Canvas::IsRoot() const {
    for (GameObject* p = gameObject()->parent(); p != nullptr; p = p->parent()) {
        if (HasEnabledCanvas(*p)) {
            return false;
        }
    }
    return true;
}

void Canvas::FitToScreen() {
    if (!IsRoot()) {
        return;
    }
    auto& t = transform();
    t.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    t.SetPivot({0.5f, 0.5f});
    t.SetSizeDelta(ReferenceSize());
}

void Canvas::Awake() {
    FitToScreen();
}
void Canvas::OnEnable() {
    FitToScreen();
}

glm::vec2 Canvas::ReferenceSize() {
    return {kReferenceWidth, kReferenceWidth * static_cast<float>(Screen::height()) / Screen::width()};
}

float Canvas::PixelsPerUnit(int pixelWidth) {
    return static_cast<float>(pixelWidth) / kReferenceWidth;
}

glm::vec2 Canvas::ScreenToCanvas(glm::vec2 screen) {
    float unitsPerPixel = kReferenceWidth / Screen::width();
    glm::vec2 size = ReferenceSize();
    return {screen.x * unitsPerPixel - size.x * 0.5f, size.y * 0.5f - screen.y * unitsPerPixel};
}

glm::vec2 Canvas::CanvasToScreen(glm::vec2 canvas) {
    float ppu = PixelsPerUnit(Screen::width());
    glm::vec2 size = ReferenceSize();
    return {(canvas.x + size.x * 0.5f) * ppu, (size.y * 0.5f - canvas.y) * ppu};
}

std::vector<Canvas*> Canvas::RootCanvases(const World& world) {
    std::vector<Canvas*> out;
    for (size_t i = 0; i < world.rootCount(); ++i) {
        CollectRoots(world.GetRoot(i), out);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    return out;
}

Canvas* Canvas::RootCanvasOf(const GameObject& object) {
    Canvas* found = nullptr;
    for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
        if (HasEnabledCanvas(*o)) {
            found = o->GetComponent<Canvas>();
        }
    }
    return found;
}

glm::mat4 Canvas::CanvasMatrix(const GameObject& object, const Canvas& root) {
    glm::mat4 m(1);
    for (const GameObject* o = &object; o != nullptr && o != root.gameObject(); o = o->parent()) {
        m = o->transform().LocalMatrix() * m;
    }
    return m;
}

std::optional<glm::vec2> Canvas::ScreenPointOf(const GameObject& object) {
    Canvas* root = RootCanvasOf(object);
    if (root == nullptr || !object.activeInHierarchy()) {
        return std::nullopt;
    }
    glm::vec2 centre = object.transform().rect().center();
    glm::vec4 p = CanvasMatrix(object, *root) * glm::vec4(centre, 0, 1);
    return CanvasToScreen(glm::vec2(p));
}

void Canvas::UpdateCanvases(World& world) {
    auto roots = RootCanvases(world);
    for (Canvas* c : roots) {
        c->FitToScreen();
    }
    LayoutPass::Run(roots);
}

void Canvas::ForceUpdateCanvases() {
    UpdateCanvases(World::Current());
}

}  // namespace engine
