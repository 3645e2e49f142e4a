#pragma once

#include "engine/core/Ref.h"
#include "panels/TreeWalk.h"

namespace stockroom {

class UIBase;

// Lazy walks over a panel and the panels below it, through the `children` lists. A child entry
// whose panel is gone is yielded as the dead handle it is and has nothing below it; an absent or
// destroyed root gives an empty walk.
class BaseExt {
public:
    using Walk = TreeWalk<engine::Ref<UIBase>>;

    static Walk BreadthTraversal(engine::Ref<UIBase> root);
    static Walk DepthTraversal(engine::Ref<UIBase> root);
};

}  // namespace stockroom
