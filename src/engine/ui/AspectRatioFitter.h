#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/ViewChanges.h"
#include "engine/serial/EnumNames.h"
#include "engine/serial/Reflect.h"

namespace engine {

// Sizes its rect to a fixed width-to-height ratio against its parent's rect: the largest such
// rect inside the parent (FitInParent) or the smallest that covers it (EnvelopeParent), a
// backdrop that fills every screen shape without stretching its picture. The rect's pivot is
// kept on the parent's matching point, so a pivot at the bottom keeps the bottom edges together.
class AspectRatioFitter : public Behaviour {
    ENGINE_CLASS(AspectRatioFitter, Behaviour)
public:
    ~AspectRatioFitter() override;

    enum class Mode { None, FitInParent, EnvelopeParent };

    Mode aspectMode() const { return aspectMode_; }
    void SetAspectMode(Mode m) { ViewChanges::Set(aspectMode_, m); }
    float aspectRatio() const { return aspectRatio_; }
    void SetAspectRatio(float r) { ViewChanges::Set(aspectRatio_, r); }

    void Apply();

private:
    Mode aspectMode_ = Mode::None;
    float aspectRatio_ = 1;
};

template <>
struct EnumNames<AspectRatioFitter::Mode> {
    static constexpr std::string_view kNames[] = {"None", "FitInParent", "EnvelopeParent"};
};

}  // namespace engine
