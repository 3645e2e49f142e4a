/*
 * Turns the platform's back key into a click on a button that is already on screen. While the
 * component is enabled, its handler calls GoBack, which picks one target: the close button of the
 * topmost window, else one on the active game screen, else the settings button. Press then fires
 * that button's click only if a ray cast at its position reaches it. No panel is hidden directly
 * here; that is left to the button's own listeners.
 */
#include "screens/BackKey.h"

#include <array>
#include <string_view>

#include "engine/core/World.h"
#include "engine/input/Keyboard.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputModule.h"
#include "engine/ui/Raycaster.h"
#include "panels/UIFrame.h"
#include "panels/WindowLayer.h"
#include "screens/GameNr.h"

namespace stockroom {
namespace {

// The buttons that close their window and do nothing else: the close crosses, the rating
// window's "later" and the extra-slot offer's cross.
constexpr std::array<std::string_view, 3> kCloseButtons = {"@Close", "@Later", "@CloseInventory"};

// The window drawn over every other one, or null when none is open.
engine::GameObject* TopmostWindow() {
    engine::GameObject* top = nullptr;
    for (const auto& [type, instance] : UIFrame::Instances()) {
        engine::GameObject* window = instance.Get();
        // The cast of a null layer is null too, so panels without a layer are skipped along with
        // the full-screen ones.
        if (window == nullptr || !window->activeInHierarchy() ||
            dynamic_cast<const WindowLayer*>(UIFrame::GetLayer(type)) == nullptr) {
            continue;
        }
        // Later siblings draw over earlier ones: of windows at indices 0, 2 and 1, the one at 2 is
        // kept.
        if (top == nullptr || window->GetSiblingIndex() > top->GetSiblingIndex()) {
            top = window;
        }
    }
    return top;
}

}  // namespace

ENGINE_REGISTER_CLASS(BackKey, "stockroom.BackKey") {
    c.Field("setUpButton", &BackKey::setUpButton);
}

void BackKey::OnEnable() {
    engine::Ref<BackKey> self(this);
    handler_ = engine::Keyboard::SetBackHandler([self] {
        if (self) {
            self->GoBack();
        }
    });
}

void BackKey::OnDisable() {
    engine::Keyboard::ClearBackHandler(handler_);
}

void BackKey::GoBack() {
    // An open window ends the step even if it has no close button or the button is covered, so the
    // key never acts on the screen beneath it.
    if (engine::GameObject* window = TopmostWindow()) {
        Press(CloseButtonOf(*window));
        return;
    }
    engine::Ref<GameNr> game = UIFrame::Get<GameNr>();
    if (!game || !game->gameObject()->activeInHierarchy()) {
        return;
    }
    if (engine::Button* close = CloseButtonOf(*game->gameObject())) {
        Press(close);
        return;
    }
    Press(setUpButton.Get());
}

engine::Button* BackKey::CloseButtonOf(engine::GameObject& root) {
    if (!root.activeInHierarchy()) {
        return nullptr;
    }
    // A matching name without an interactable Button does not end the search; the children are
    // still walked, depth first.
    for (std::string_view name : kCloseButtons) {
        if (root.name() == name) {
            if (auto* button = root.GetComponent<engine::Button>();
                button != nullptr && button->IsInteractable()) {
                return button;
            }
        }
    }
    for (size_t i = 0; i < root.childCount(); ++i) {
        if (engine::Button* found = CloseButtonOf(*root.GetChild(i))) {
            return found;
        }
    }
    return nullptr;
}

bool BackKey::Press(engine::Button* button) {
    if (button == nullptr || !button->IsInteractable()) {
        return false;
    }
    engine::World& world = engine::World::Current();
    engine::Canvas::UpdateCanvases(world);
    auto point = engine::Canvas::ScreenPointOf(*button->gameObject());
    if (!point) {
        return false;
    }
    auto hit = engine::Raycaster::Raycast(world, *point);
    // The ray may hit a child graphic such as a label, so the handler that would take the click is
    // compared, not the object hit.
    if (!hit || engine::InputModule::ClickHandlerOf(hit->gameObject) != button) {
        return false;
    }
    button->onClick().Invoke();
    return true;
}

}  // namespace stockroom
