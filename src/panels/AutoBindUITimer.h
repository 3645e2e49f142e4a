#pragma once

#include <vector>

#include "engine/core/Delegate.h"
#include "panels/DsTime.h"

namespace stockroom {

class UIBase;

// Runs each panel's UITimerAttribute methods on timers started when the panel is bound and
// cancelled when it is unbound, so the delay counts anew from every show. The timers come from
// UIFrame::CreateTimer, not the panel's own set: CancelAllTimer does not reach them.
class AutoBindUITimer {
public:
    struct Binding {
        float delay;
        engine::Delegate<void()> handler;
        bool isLoop;
    };

    static void Enable();
    static void Disable();
    static void OnCreate(UIBase& panel);
    static void OnBind(UIBase& panel);
    static void OnUnbind(UIBase& panel);
    static void OnDied(UIBase& panel);

    static const std::vector<Binding>* Find(const UIBase& panel);
    // The timers started for a panel and not yet cancelled by an unbind.
    static const std::vector<DsTimePtr>* FindTimers(const UIBase& panel);
    static void Clear();
};

}  // namespace stockroom
