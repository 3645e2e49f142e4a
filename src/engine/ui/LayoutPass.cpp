#include "engine/ui/LayoutPass.h"

#include "engine/core/GameObject.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/ScrollView.h"

namespace engine {
namespace {

struct Controllers {
    std::vector<Behaviour*> frames;   // safe areas and aspect fitters, parents first
    std::vector<Behaviour*> ordered;  // fitters and groups, parents first
    std::vector<ScrollView*> scrollViews;
};

void Collect(GameObject& o, Controllers& out) {
    size_t n = o.componentCount();
    for (size_t i = 0; i < n; ++i) {
        Component* c = o.GetComponentAt(i);
        auto* b = dynamic_cast<Behaviour*>(c);
        if (b != nullptr && b->enabled() &&
            (dynamic_cast<SafeArea*>(c) != nullptr || dynamic_cast<AspectRatioFitter*>(c) != nullptr)) {
            out.frames.push_back(b);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        if (auto* f = dynamic_cast<ContentSizeFitter*>(o.GetComponentAt(i)); f != nullptr && f->enabled()) {
            out.ordered.push_back(f);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        Component* c = o.GetComponentAt(i);
        if (auto* g = dynamic_cast<LayoutGroup*>(c); g != nullptr && g->enabled()) {
            out.ordered.push_back(g);
        } else if (auto* s = dynamic_cast<ScrollView*>(c); s != nullptr && s->enabled()) {
            out.scrollViews.push_back(s);
        }
    }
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
    for (Behaviour* b : c.frames) {
        if (auto* s = dynamic_cast<SafeArea*>(b)) {
            s->Apply();
        } else {
            static_cast<AspectRatioFitter*>(b)->Apply();
        }
    }
    for (int axis = 0; axis < 2; ++axis) {
        for (Behaviour* b : c.ordered) {
            if (auto* f = dynamic_cast<ContentSizeFitter*>(b)) {
                f->Apply(axis);
            } else {
                static_cast<LayoutGroup*>(b)->Arrange(axis);
            }
        }
    }
    for (ScrollView* s : c.scrollViews) {
        s->ClampContent();
    }
}

}  // namespace engine
