/*
 * Hooks a view's pumping into one world's input phase; hooking again, stopping or destroying the
 * view first removes the old hook, so one is held at most.
 */
#include "engine/webview/WebView.h"

#include "engine/core/World.h"

namespace engine {

WebView::~WebView() {
    *alive_ = false;
    StopPumping();
}

void WebView::PumpEachFrame(World& world) {
    StopPumping();
    world_ = &world;
    hookId_ = world.AddPhaseHook(FramePhase::Input, [this](float) { Pump(); });
}

void WebView::StopPumping() {
    if (world_ != nullptr) {
        world_->RemovePhaseHook(hookId_);
        world_ = nullptr;
        hookId_ = 0;
    }
}

}  // namespace engine
