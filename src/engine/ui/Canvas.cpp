/*
 * Finds the root canvases of a world, fits them to the screen and converts between object, canvas
 * and screen coordinates. UpdateCanvases gathers the roots in draw order, sizes each one and then
 * runs layout over the same list. Both coordinate conversions derive their scale from
 * ReferenceSize, so they agree with the fitted rects. An enabled canvas is what counts when
 * looking for roots: a disabled one is passed over as if it were a plain object.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Button.h"
#include "engine/ui/ComponentKind.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/CutoutOverlay.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutPass.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {
namespace {

// Prefabs may name user-interface classes that no code mentions. Each class's type information
// lives with its registration, so asking for them here links every registration in with the
// canvas, which every user interface has.
[[maybe_unused]] const bool kUiClassesLinked = [] {
    for (const ClassInfo* c :
         {ClassRegistry::Find<Camera>(), ClassRegistry::Find<Image>(), ClassRegistry::Find<Text>(),
          ClassRegistry::Find<Button>(), ClassRegistry::Find<FadeGroup>(), ClassRegistry::Find<RectMask>(),
          ClassRegistry::Find<LayoutElement>(), ClassRegistry::Find<HorizontalLayoutGroup>(),
          ClassRegistry::Find<VerticalLayoutGroup>(), ClassRegistry::Find<ContentSizeFitter>(),
          ClassRegistry::Find<ScrollView>(), ClassRegistry::Find<CutoutOverlay>(),
          ClassRegistry::Find<SafeArea>(), ClassRegistry::Find<AspectRatioFitter>()}) {
        static_cast<void>(c);
    }
    return true;
}();

// The object's first canvas, found without a failing cast per component: the render and input
// passes ask this of objects every frame.
Canvas* CanvasOn(const GameObject& o) {
    for (size_t i = 0; i < o.componentCount(); ++i) {
        Component* c = o.GetComponentAt(i);
        // The kind bit is what makes the static cast below valid.
        if ((ComponentKind::Of(*c) & ComponentKind::kCanvas) != 0) {
            return static_cast<Canvas*>(c);
        }
    }
    return nullptr;
}

bool HasEnabledCanvas(const GameObject& o) {
    Canvas* c = CanvasOn(o);
    return c != nullptr && c->enabled();
}

void CollectRoots(GameObject* o, std::vector<Canvas*>& out) {
    // An inactive object hides its whole subtree, so the descent ends here.
    if (!o->activeInHierarchy()) {
        return;
    }
    if (HasEnabledCanvas(*o)) {
        out.push_back(CanvasOn(*o));
        // Canvases further down belong to this one and are not roots. Beneath a disabled canvas
        // the search goes on, so an enabled child there becomes a root.
        return;
    }
    for (size_t i = 0; i < o->childCount(); ++i) {
        CollectRoots(o->GetChild(i), out);
    }
}

}  // namespace

// Looks only at the ancestors; whether this canvas is itself enabled plays no part.
bool Canvas::IsRoot() const {
    for (GameObject* p = gameObject()->parent(); p != nullptr; p = p->parent()) {
        if (HasEnabledCanvas(*p)) {
            return false;
        }
    }
    return true;
}

void Canvas::FitToScreen() {
    // A nested canvas keeps the rect it was given.
    if (!IsRoot()) {
        return;
    }
    auto& t = transform();
    // Both anchors share one point, which makes the size delta below the full size of the rect.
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
    return ReferenceSizeOf(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

// A 1080 by 1920 screen gives 750 by 1333.3; a 1536 by 2048 one is wider than 9:16 and gives 1000
// by 1333.3. Both branches keep the screen's own proportions.
glm::vec2 Canvas::ReferenceSizeOf(float width, float height) {
    // Compared as whole shapes so that an exact 9:16 screen is laid out by width.
    if (height * 9 >= width * 16) {
        return {kReferenceWidth, kReferenceWidth * height / width};
    }
    return {kReferenceHeight * width / height, kReferenceHeight};
}

float Canvas::PixelsPerUnit(int pixelWidth) {
    // The width alone is enough because units are square; an output 1080 pixels wide on a 9:16
    // screen has 1.44 pixels per unit.
    return static_cast<float>(pixelWidth) / ReferenceSize().x;
}

glm::vec2 Canvas::ScreenToCanvas(glm::vec2 screen) {
    glm::vec2 size = ReferenceSize();
    float unitsPerPixel = size.x / Screen::width();
    // On a 1080 by 1920 screen the top-left pixel corner (0, 0) becomes (-375, 666.7); subtracting
    // y turns the axis upwards.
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
    // The stable sort keeps canvases of equal sorting order in the hierarchy order in which they
    // were collected.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    return out;
}

// Walks from the object itself to the top and keeps overwriting the result, so the outermost
// enabled canvas wins. Active state is not looked at here; ScreenPointOf checks it separately.
Canvas* Canvas::RootCanvasOf(const GameObject& object) {
    Canvas* found = nullptr;
    for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
        if (HasEnabledCanvas(*o)) {
            found = CanvasOn(*o);
        }
    }
    return found;
}

glm::mat4 Canvas::CanvasMatrix(const GameObject& object, const Canvas& root) {
    glm::mat4 m(1);
    // The root's own matrix is left out, so results are relative to the canvas. The root must be
    // the object or an ancestor of it, or the walk would multiply in every matrix up to the top.
    for (const GameObject* o = &object; o != nullptr && o != root.gameObject(); o = o->parent()) {
        // Each parent's matrix goes on the left, so that a point passes through the object's own
        // transform first.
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
    // The fourth component is 1 so that translations apply to the point.
    glm::vec4 p = CanvasMatrix(object, *root) * glm::vec4(centre, 0, 1);
    return CanvasToScreen(glm::vec2(p));
}

void Canvas::UpdateCanvases(World& world) {
    auto roots = RootCanvases(world);
    // All roots take the current screen size before layout runs, so a resized screen is picked up
    // on the next call.
    for (Canvas* c : roots) {
        c->FitToScreen();
    }
    LayoutPass::Run(roots);
}

void Canvas::ForceUpdateCanvases() {
    UpdateCanvases(World::Current());
}

ENGINE_REGISTER_CLASS(Canvas, "engine.Canvas") {
    c.Field("worldCamera", &Canvas::worldCamera_);
    c.Field("sortingOrder", &Canvas::sortingOrder_);
}

}  // namespace engine
