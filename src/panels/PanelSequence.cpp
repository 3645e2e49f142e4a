/*
 * Steps through cached panels over the enumeration's own copy of the table, so later cache changes
 * do not alter which entries are visited.
 */
#include "panels/PanelSequence.h"

#include "panels/UIBase.h"

namespace stockroom {

PanelSequence::Iterator::Iterator(Table table, Predicate predicate) : state_(std::make_shared<State>()) {
    state_->table = std::move(table);
    state_->predicate = std::move(predicate);
    // Moves to the first match at once, so begin() already runs the predicate and may return a
    // finished iterator.
    Next();
}

void PanelSequence::Iterator::Next() {
    State& s = *state_;
    while (s.next < s.table.size()) {
        const auto& [type, instance] = s.table[s.next++];
        if (s.predicate && !s.predicate(type)) {
            continue;
        }
        if (engine::GameObject* object = instance.Get()) {
            if (auto* panel = object->GetComponent<UIBase>()) {
                s.current = panel;
                return;
            }
        }
    }
    s.finished = true;
    s.current = nullptr;
}

}  // namespace stockroom
