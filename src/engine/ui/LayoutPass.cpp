/*
 * Gathers the enabled layout components below the canvases in one walk, then runs them in phases.
 * Collect sorts them into three lists in parent-first order, and Run goes through those lists
 * without looking at the tree again. The order matters because each step reads rects that earlier
 * steps wrote. The lists hold plain pointers for the length of one Run, so the collected
 * components must survive until it ends.
 */
#include "engine/ui/LayoutPass.h"

#include "engine/core/GameObject.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ComponentKind.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/ScrollView.h"

namespace engine {
namespace {

// The kind is kept beside the pointer because Run picks the static_cast target from it.
struct Controller {
    Behaviour* behaviour;
    uint16_t kind;
};

struct Controllers {
    std::vector<Controller> frames;   // safe areas and aspect fitters, parents first
    std::vector<Controller> ordered;  // fitters and groups, parents first
    std::vector<ScrollView*> scrollViews;
};

constexpr uint16_t kFrames = ComponentKind::kSafeArea | ComponentKind::kAspectRatioFitter;
constexpr uint16_t kControllers =
    kFrames | ComponentKind::kContentSizeFitter | ComponentKind::kLayoutGroup | ComponentKind::kScrollView;

// The enabled behaviour `c` is when it is one of `kinds`, else null.
Behaviour* Enabled(Component* c, uint16_t kind, uint16_t kinds) {
    if ((kind & kinds) == 0 || (kind & ComponentKind::kBehaviour) == 0) {
        return nullptr;
    }
    auto* b = static_cast<Behaviour*>(c);
    return b->enabled() ? b : nullptr;
}

// Tests whether children are active but not o itself, so a root is walked whatever its state.
void Collect(GameObject& o, Controllers& out) {
    size_t n = o.componentCount();
    uint16_t all = 0;
    for (size_t i = 0; i < n; ++i) {
        all |= ComponentKind::Of(*o.GetComponentAt(i));
    }
    // Most of the work is skipped for objects that carry no controller; their children are still
    // visited below.
    if ((all & kControllers) != 0) {
        for (size_t i = 0; i < n; ++i) {
            Component* c = o.GetComponentAt(i);
            uint16_t kind = ComponentKind::Of(*c);
            if (Behaviour* b = Enabled(c, kind, kFrames)) {
                out.frames.push_back({b, kind});
            }
        }
        // Fitters get a loop of their own ahead of the groups, so an object has its fitted size
        // before its group divides that size among the children, whatever the component order.
        for (size_t i = 0; i < n; ++i) {
            Component* c = o.GetComponentAt(i);
            uint16_t kind = ComponentKind::Of(*c);
            if (Behaviour* b = Enabled(c, kind, ComponentKind::kContentSizeFitter)) {
                out.ordered.push_back({b, kind});
            }
        }
        for (size_t i = 0; i < n; ++i) {
            Component* c = o.GetComponentAt(i);
            uint16_t kind = ComponentKind::Of(*c);
            if (Behaviour* b = Enabled(c, kind, ComponentKind::kLayoutGroup)) {
                out.ordered.push_back({b, kind});
            } else if (Behaviour* s = Enabled(c, kind, ComponentKind::kScrollView)) {
                out.scrollViews.push_back(static_cast<ScrollView*>(s));
            }
        }
    }
    // Recursing after the object's own components are listed is what puts parents before children.
    for (size_t i = 0; i < o.childCount(); ++i) {
        GameObject* child = o.GetChild(i);
        if (child->activeInHierarchy()) {
            Collect(*child, out);
        }
    }
}

}  // namespace

void LayoutPass::Run(const std::vector<Canvas*>& roots) {
    Controllers c;
    for (Canvas* root : roots) {
        Collect(*root->gameObject(), c);
    }
    for (const Controller& f : c.frames) {
        if ((f.kind & ComponentKind::kSafeArea) != 0) {
            static_cast<SafeArea*>(f.behaviour)->Apply();
        } else {
            static_cast<AspectRatioFitter*>(f.behaviour)->Apply();
        }
    }
    // The axis loop has to stay outside. A group's height can depend on widths that groups further
    // down set, so every width must be done before the first height.
    for (int axis = 0; axis < 2; ++axis) {
        for (const Controller& o : c.ordered) {
            if ((o.kind & ComponentKind::kContentSizeFitter) != 0) {
                static_cast<ContentSizeFitter*>(o.behaviour)->Apply(axis);
            } else {
                static_cast<LayoutGroup*>(o.behaviour)->Arrange(axis);
            }
        }
    }
    for (ScrollView* s : c.scrollViews) {
        s->ClampContent();
    }
}

}  // namespace engine
