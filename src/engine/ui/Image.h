#pragma once

#include <memory>

#include "engine/assets/AssetRef.h"
#include "engine/core/RectTransform.h"
#include "engine/core/ViewChanges.h"
#include "engine/render/Sprite.h"
#include "engine/serial/EnumNames.h"
#include "engine/serial/Reflect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutSizeSource.h"

namespace engine {

// A sprite (or, without one, a solid colour) drawn over its rect. A sprite still decoding in the
// background when the image was read (AssetRef::Arrive) is drawn from the first frame it is there;
// until then the image draws nothing.
//   Simple: the sprite stretched over the rect (or fitted inside it, keeping its aspect).
//   Sliced: nine-patch; the sprite's border keeps its native size (shrunk evenly when the rect is
//           too small) and the middle stretches.
//   Filled: only the fill amount of the sprite shows: from the left or right (horizontal), the
//           bottom or top (vertical), or swept around the centre (radial, full circle).
class Image : public Graphic, public LayoutSizeSource {
    ENGINE_CLASS(Image, Graphic)
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial: 0 bottom, 1 right, 2 top, 3 left.
    using FillOrigin = int;

    const std::shared_ptr<Sprite>& sprite() const { return sprite_.asset; }
    void SetSprite(std::shared_ptr<Sprite> s);
    Type type() const { return type_; }
    void SetType(Type t) { ViewChanges::Set(type_, t); }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { ViewChanges::Set(fillMethod_, m); }
    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    FillOrigin fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(FillOrigin o) { ViewChanges::Set(fillOrigin_, o); }
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool on) { ViewChanges::Set(fillClockwise_, on); }
    bool fillCenter() const { return fillCenter_; }
    void SetFillCenter(bool on) { ViewChanges::Set(fillCenter_, on); }
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool on) { ViewChanges::Set(preserveAspect_, on); }

    // Makes the rect the sprite's native size; nothing without a sprite.
    void SetNativeSize();

    void PopulateMesh(MeshSink& sink) override;

    float MinSize(int axis) const override;
    float PreferredSize(int axis) const override;

private:
    void PopulateSimple(MeshSink& sink, const Rect& r, glm::vec2 uv0, glm::vec2 uv1);
    void PopulateSliced(MeshSink& sink, const Rect& r);
    void PopulateFilled(MeshSink& sink, const Rect& r, glm::vec2 uv0, glm::vec2 uv1);

    AssetRef<Sprite> sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1;
    FillOrigin fillOrigin_ = 0;
    bool fillClockwise_ = true;
    bool fillCenter_ = true;
    bool preserveAspect_ = false;
};

template <>
struct EnumNames<Image::Type> {
    static constexpr std::string_view kNames[] = {"Simple", "Sliced", "Filled"};
};

template <>
struct EnumNames<Image::FillMethod> {
    static constexpr std::string_view kNames[] = {"Horizontal", "Vertical", "Radial360"};
};

}  // namespace engine
