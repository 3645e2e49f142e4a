#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "engine/tween/TweenNode.h"
#include "engine/tween/TypedText.h"

namespace engine {

// Types a text out: each step writes the prefix of its visible characters that the eased
// progress has reached, never cutting a rich-text tag. The setter is called only when the
// number of characters shown changes.
class TypingTween final : public TweenNode {
public:
    using Setter = std::function<void(const std::string&)>;

    TypingTween(Setter setter, std::string text, bool richText, double duration);

protected:
    void Render(int64_t loop, double u, bool callbacks) override;

private:
    Setter setter_;
    TypedText text_;
    size_t shown_;
};

}  // namespace engine
