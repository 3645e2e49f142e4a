/*
 * Turns reflected panel methods into keyed delegates and puts a binder's four stage functions on
 * the UIFrame hooks. Delegates are matched by key, since two separately built lambdas cannot be
 * compared, so a delegate built later can remove one built earlier.
 */
#include "panels/PanelHandlers.h"

#include <string>
#include <utility>

#include "engine/core/Ref.h"
#include "engine/serial/ClassInfo.h"
#include "engine/serial/MethodInfo.h"
#include "panels/UIBase.h"
#include "panels/UIFrame.h"

namespace stockroom {
namespace {

// The declaring class is part of the key, so methods of the same name declared in two classes stay
// apart.
std::string KeyOf(const engine::MethodInfo& method) {
    return method.declaringClass().qualifiedName() + "." + method.name();
}

}  // namespace

engine::Delegate<void()> PanelHandlers::Action(UIBase& panel, const engine::MethodInfo& method) {
    engine::Ref<UIBase> target(&panel);
    // Only the address is kept, so the MethodInfo must outlive the delegate.
    const engine::MethodInfo* m = &method;
    return engine::Delegate<void()>::Keyed(&panel, KeyOf(method), [target, m] {
        if (UIBase* p = target.Get()) {
            m->Invoke(*p);
        }
    });
}

engine::Delegate<void(const std::any&)> PanelHandlers::Listener(UIBase& panel,
                                                                const engine::MethodInfo& method) {
    engine::Ref<UIBase> target(&panel);
    const engine::MethodInfo* m = &method;
    return engine::Delegate<void(const std::any&)>::Keyed(&panel, KeyOf(method),
                                                          [target, m](const std::any& data) {
                                                              if (UIBase* p = target.Get()) {
                                                                  m->Invoke(*p, data);
                                                              }
                                                          });
}

// Subscribing twice adds second entries, and a removal takes out one per hook, so calls with on
// and off must be paired.
void PanelHandlers::Subscribe(bool on, const std::string& binder, Stage onCreate, Stage onBind,
                              Stage onUnbind, Stage onDied) {
    auto apply = [&](HookList<UIFrame::PanelHandler>& hook, const char* stage, Stage handler) {
        // A binder named "Timer" gets the key "Timer.OnBind" for its bind stage; two binders
        // sharing a name could remove each other's handlers.
        auto delegate = UIFrame::PanelHandler::Keyed(binder + "." + stage, handler);
        if (on) {
            hook.Add(std::move(delegate));
        } else {
            hook.Remove(delegate);
        }
    };
    apply(UIFrame::OnCreate, "OnCreate", onCreate);
    apply(UIFrame::OnBind, "OnBind", onBind);
    apply(UIFrame::OnUnbind, "OnUnbind", onUnbind);
    apply(UIFrame::OnDied, "OnDied", onDied);
}

}  // namespace stockroom
