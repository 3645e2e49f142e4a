/*
 * Connects button clicks to the panel methods declared with UGUIButtonEvent. OnCreate builds a
 * list per panel, keyed by instance id, that pairs each such method without parameters with a
 * button or with none. OnBind and OnUnbind walk that list to add and remove the same handlers, and
 * OnDied erases it. Names are compared only in OnCreate, so a button renamed later keeps its
 * pairing until OnCreate runs again.
 */
#include "panels/AutoBinBtn.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/serial/ClassInfo.h"
#include "engine/ui/Button.h"
#include "engine/util/EngineContext.h"
#include "panels/HooksReset.h"
#include "panels/PanelHandlers.h"
#include "panels/PanelType.h"
#include "panels/TraExte.h"
#include "panels/UGUIButtonEvent.h"
#include "panels/UIBase.h"
namespace stockroom {
namespace {

// Kept for the run: a new world starts with no records.
struct Records {
    std::unordered_map<uint64_t, std::vector<AutoBinBtn::Binding>> binds;
};

std::unordered_map<uint64_t, std::vector<AutoBinBtn::Binding>>& Binds() {
    HooksReset::Claim();
    return engine::EngineContext::Current().Slot<Records>().binds;
}

char Folded(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Letter case aside, byte for byte otherwise: the app's button names are ASCII.
bool SameName(std::string_view a, std::string_view b) {
    // Whole names must match: "closebtn" fits "CloseBtn", but "Close" does not.
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (Folded(a[i]) != Folded(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

void AutoBinBtn::Enable() {
    PanelHandlers::Subscribe(true, "AutoBinBtn", &OnCreate, &OnBind, &OnUnbind, &OnDied);
}

void AutoBinBtn::Disable() {
    PanelHandlers::Subscribe(false, "AutoBinBtn", &OnCreate, &OnBind, &OnUnbind, &OnDied);
}

void AutoBinBtn::OnCreate(UIBase& panel) {
    std::vector<Binding>& list = Binds()[panel.InstanceId()];
    // A repeated creation under the same id starts over, so no method is listed twice.
    list.clear();

    engine::GameObject* own = panel.gameObject();
    std::vector<engine::Button*> candidates;
    auto nested = [own](engine::GameObject& node) {
        // The panel's own object carries a UIBase as well, so without the first test it would
        // count as nested in itself.
        return &node != own && node.GetComponent<UIBase>() != nullptr;
    };
    for (const engine::Ref<engine::GameObject>& node : TraExte::BreadthTraversal(own, nested)) {
        if (node) {
            if (auto* button = node->GetComponent<engine::Button>()) {
                candidates.push_back(button);
            }
        }
    }

    const engine::ClassInfo& info = *PanelType::Of(panel).info();
    for (const auto& [method, declaration] : info.MethodsWith<UGUIButtonEvent>()) {
        if (method->parameterCount() != 0) {
            continue;
        }
        engine::Button* match = nullptr;
        // Candidates are in breadth-first order, so of two buttons with the same name the
        // shallower one wins. A match is not removed from the candidates, so several methods can
        // share one button.
        for (engine::Button* button : candidates) {
            if (SameName(button->gameObject()->name(), declaration->Name())) {
                match = button;
                break;
            }
        }
        list.push_back(Binding{match, PanelHandlers::Action(panel, *method)});
    }
}

void AutoBinBtn::OnBind(UIBase& panel) {
    auto it = Binds().find(panel.InstanceId());
    if (it == Binds().end()) {
        return;
    }
    for (const Binding& b : it->second) {
        if (engine::Button* button = b.button.Get()) {
            button->onClick().AddListener(b.handler);
        }
    }
}

void AutoBinBtn::OnUnbind(UIBase& panel) {
    auto it = Binds().find(panel.InstanceId());
    if (it == Binds().end()) {
        return;
    }
    // Removal uses the stored handler that OnBind added, not a newly made one. Entries without a
    // button are skipped in both.
    for (const Binding& b : it->second) {
        if (engine::Button* button = b.button.Get()) {
            button->onClick().RemoveListener(b.handler);
        }
    }
}

void AutoBinBtn::OnDied(UIBase& panel) {
    Binds().erase(panel.InstanceId());
}

// The pointer leads into the stored records, so it must not be kept past OnDied or Clear; another
// OnCreate for the panel refills the same list.
const std::vector<AutoBinBtn::Binding>* AutoBinBtn::Find(const UIBase& panel) {
    auto it = Binds().find(panel.InstanceId());
    return it == Binds().end() ? nullptr : &it->second;
}

void AutoBinBtn::Clear() {
    Binds().clear();
}

}  // namespace stockroom
