#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/ViewChanges.h"
#include "engine/serial/EnumNames.h"
#include "engine/serial/Reflect.h"

namespace engine {

// Sizes its own rect to what its layout sources ask for (a layout group's content, a text's
// lines, an image's sprite), per axis.
class ContentSizeFitter : public Behaviour {
    ENGINE_CLASS(ContentSizeFitter, Behaviour)
public:
    ~ContentSizeFitter() override;

    enum class Fit { Unconstrained, MinSize, PreferredSize };

    Fit horizontalFit() const { return horizontalFit_; }
    Fit verticalFit() const { return verticalFit_; }
    void SetHorizontalFit(Fit f) { ViewChanges::Set(horizontalFit_, f); }
    void SetVerticalFit(Fit f) { ViewChanges::Set(verticalFit_, f); }

    // Applies the fit on one axis (0 across, 1 up).
    void Apply(int axis);

private:
    Fit horizontalFit_ = Fit::Unconstrained;
    Fit verticalFit_ = Fit::Unconstrained;
};

template <>
struct EnumNames<ContentSizeFitter::Fit> {
    static constexpr std::string_view kNames[] = {"Unconstrained", "MinSize", "PreferredSize"};
};

}  // namespace engine
