#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "panels/PanelType.h"

namespace stockroom {

class UIBase;

// The root panels of the cached instances whose class passes a predicate, in table order. Lazy:
// each enumeration takes the table as it is when it starts and asks the predicate as it goes;
// instances that no longer exist are passed over.
class PanelSequence {
public:
    using Table = std::vector<std::pair<PanelType, engine::Ref<engine::GameObject>>>;
    using Predicate = std::function<bool(PanelType)>;

    class Iterator {
    public:
        using iterator_concept = std::input_iterator_tag;
        using value_type = engine::Ref<UIBase>;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        const engine::Ref<UIBase>& operator*() const { return state_->current; }
        Iterator& operator++() {
            Next();
            return *this;
        }
        void operator++(int) { Next(); }
        bool operator==(std::default_sentinel_t) const { return state_ == nullptr || state_->finished; }

    private:
        friend class PanelSequence;
        struct State {
            Table table;
            Predicate predicate;
            size_t next = 0;
            engine::Ref<UIBase> current;
            bool finished = false;
        };
        Iterator(Table table, Predicate predicate);
        void Next();

        std::shared_ptr<State> state_;
    };

    PanelSequence(std::function<const Table&()> table, Predicate predicate)
        : table_(std::move(table)), predicate_(std::move(predicate)) {}

    Iterator begin() const { return Iterator(table_(), predicate_); }
    std::default_sentinel_t end() const { return {}; }

private:
    std::function<const Table&()> table_;
    Predicate predicate_;
};

}  // namespace stockroom
