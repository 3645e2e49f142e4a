#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace stockroom {

// A lazy walk over a tree of handles, breadth-first or depth-first pre-order. Nothing is read when
// the walk is made; every enumeration starts afresh from the root, and a node's children are read
// only when the consumer moves past that node, so a consumer that stops early never touches the
// rest of the tree and sees the changes it made to a node's children before moving on.
//
// `Node` is a handle that tests false when its target is absent or gone. `expand` appends the
// children of a live node in their order; it is never called for a dead one.
template <class Node>
class TreeWalk {
public:
    enum class Order { BreadthFirst, DepthFirst };
    using Expand = std::function<void(const Node& node, std::vector<Node>& children)>;

    class Iterator {
    public:
        using iterator_concept = std::input_iterator_tag;
        using value_type = Node;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;

        const Node& operator*() const { return state_->current; }
        const Node* operator->() const { return &state_->current; }
        Iterator& operator++() {
            Advance();
            return *this;
        }
        void operator++(int) { Advance(); }
        bool operator==(std::default_sentinel_t) const { return state_ == nullptr || state_->finished; }

    private:
        friend class TreeWalk;
        struct State {
            std::shared_ptr<const Expand> expand;
            Order order;
            std::deque<Node> work;
            std::vector<Node> scratch;
            Node current;
            bool finished = false;
        };

        Iterator(std::shared_ptr<const Expand> expand, Order order, const Node& root)
            : state_(std::make_shared<State>()) {
            state_->expand = std::move(expand);
            state_->order = order;
            if (!root) {
                state_->finished = true;
                return;
            }
            state_->work.push_back(root);
            Take();
        }

        void Take() {
            State& s = *state_;
            if (s.work.empty()) {
                s.finished = true;
                s.current = Node();
                return;
            }
            if (s.order == Order::BreadthFirst) {
                s.current = std::move(s.work.front());
                s.work.pop_front();
            } else {
                s.current = std::move(s.work.back());
                s.work.pop_back();
            }
        }

        void Advance() {
            State& s = *state_;
            if (s.finished) {
                return;
            }
            if (s.current) {
                s.scratch.clear();
                (*s.expand)(s.current, s.scratch);
                if (s.order == Order::BreadthFirst) {
                    s.work.insert(s.work.end(), s.scratch.begin(), s.scratch.end());
                } else {
                    s.work.insert(s.work.end(), s.scratch.rbegin(), s.scratch.rend());
                }
            }
            Take();
        }

        std::shared_ptr<State> state_;
    };

    TreeWalk(Node root, Order order, Expand expand)
        : root_(std::move(root)), order_(order), expand_(std::make_shared<const Expand>(std::move(expand))) {}

    Iterator begin() const { return Iterator(expand_, order_, root_); }
    std::default_sentinel_t end() const { return {}; }

    // The whole walk, taken now.
    std::vector<Node> ToVector() const {
        std::vector<Node> out;
        for (auto it = begin(); it != end(); ++it) {
            out.push_back(*it);
        }
        return out;
    }

private:
    Node root_;
    Order order_;
    std::shared_ptr<const Expand> expand_;
};

}  // namespace stockroom
