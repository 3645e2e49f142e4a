#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

// Sizes its own rect to what its layout sources ask for (a layout group's content, a text's
// lines, an image's sprite), per axis.
class ContentSizeFitter : public Behaviour {
public:
    enum class Fit { Unconstrained, MinSize, PreferredSize };

    Fit horizontalFit() const { return fit_[0]; }
    Fit verticalFit() const { return fit_[1]; }
    void SetHorizontalFit(Fit f) { fit_[0] = f; }
    void SetVerticalFit(Fit f) { fit_[1] = f; }

    // Applies the fit on one axis (0 across, 1 up).
    void Apply(int axis);

private:
    Fit fit_[2] = {Fit::Unconstrained, Fit::Unconstrained};
};

}  // namespace engine
