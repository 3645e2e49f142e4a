#pragma once

#include <optional>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ViewChanges.h"
#include "engine/render/Camera.h"
#include "engine/serial/Reflect.h"

namespace engine {

class World;

// The root of a drawn user interface. A canvas with no canvas above it is a root canvas: its rect
// is the screen in reference units, origin at its centre, y up. A screen of 9:16 or taller is 750
// units across; a wider one (a tablet) is 1333⅓ units high instead, so the layout made for phones
// keeps its height and gains room at the sides. Its subtree draws in hierarchy order, later siblings on top;
// root canvases draw in order of their sorting order, then of the hierarchy.
class Canvas final : public Behaviour {
    ENGINE_CLASS(Canvas, Behaviour)
public:
    static constexpr float kReferenceWidth = 750;
    // The height of the widest screen shape laid out by width (9:16).
    static constexpr float kReferenceHeight = kReferenceWidth * 16 / 9;

    // The camera the canvas is shown through; the panel manager refuses a canvas without one.
    Ref<Camera> worldCamera() const { return worldCamera_; }
    void SetWorldCamera(Camera* camera) {
        worldCamera_ = camera;
        ViewChanges::Note();
    }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { ViewChanges::Set(sortingOrder_, order); }

    bool IsRoot() const;
    // Sizes the rect to the screen (root canvases only).
    void FitToScreen();

    void Awake() override;
    void OnEnable() override;

    // The screen in reference units.
    static glm::vec2 ReferenceSize();
    // A screen of `width` × `height` pixels in reference units.
    static glm::vec2 ReferenceSizeOf(float width, float height);
    // Output pixels per reference unit for an output `pixelWidth` wide showing the whole screen.
    static float PixelsPerUnit(int pixelWidth);
    // Screen pixels (origin top-left, y down) to root-canvas units (origin centre, y up) and back.
    static glm::vec2 ScreenToCanvas(glm::vec2 screen);
    static glm::vec2 CanvasToScreen(glm::vec2 canvas);

    // Enabled root canvases of `world` with active objects, in draw order.
    static std::vector<Canvas*> RootCanvases(const World& world);
    // The root canvas an object is drawn by, or null.
    static Canvas* RootCanvasOf(const GameObject& object);
    // The object's local-to-canvas matrix under its root canvas (identity for the canvas itself).
    static glm::mat4 CanvasMatrix(const GameObject& object, const Canvas& root);
    // The centre of an object's rect in screen pixels; nothing when no canvas draws it.
    static std::optional<glm::vec2> ScreenPointOf(const GameObject& object);

    // Fits root canvases to the screen and runs the layout pass; the render and input passes call
    // this, and code that reads laid-out positions at once may too.
    static void UpdateCanvases(World& world);
    static void ForceUpdateCanvases();

private:
    Ref<Camera> worldCamera_;
    int sortingOrder_ = 0;
};

}  // namespace engine
