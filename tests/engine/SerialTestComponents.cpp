/*
 * Defines the behaviour and the registered fields of the components that serialization tests load
 * from fixtures. Holder covers many field kinds and notes in Awake what it could already see,
 * which lets a test tell whether loading filled the fields first. Wired does the same job for
 * required references.
 */
#include "SerialTestComponents.h"

#include <sstream>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/serial/ClassBuilder.h"

namespace serialtest {

// Shared by all Holder instances and never reset here, so a test should set it or compare against
// an earlier value.
int Holder::awakes = 0;

void Holder::Awake() {
    ++awakes;
    countAtAwake = count;
    targetSetAtAwake = static_cast<bool>(target);
    // An unset target gives an empty path, since there is no object to ask.
    targetPathAtAwake = target ? target->Path() : "";
    positionAtAwake = transform().position();
}

std::shared_ptr<TestPicture> TestPicture::Decode(std::span<const std::byte> bytes, const std::string&) {
    // The bytes carry no terminating zero, so the length is passed explicitly.
    std::istringstream in(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    auto picture = std::make_shared<TestPicture>();
    // Reads two whole numbers: "4 3" gives width 4 and height 3, and text after them is ignored.
    // Empty or non-numeric input and sizes of zero or less are refused.
    if (!(in >> picture->width >> picture->height) || picture->width <= 0 || picture->height <= 0) {
        throw std::runtime_error("no picture size");
    }
    return picture;
}

ENGINE_REGISTER_CLASS(Holder, "tests.Holder") {
    c.Field("count", &Holder::count);
    c.Field("speed", &Holder::speed);
    c.Field("flag", &Holder::flag);
    c.Field("label", &Holder::label);
    c.Field("offset", &Holder::offset);
    c.Field("axis", &Holder::axis);
    c.Color("tint", &Holder::tint);
    c.Field("kind", &Holder::kind);
    c.Field("numbers", &Holder::numbers);
    c.Field("words", &Holder::words);
    c.Field("target", &Holder::target);
    c.Field("peer", &Holder::peer);
    c.Field("rect", &Holder::rect);
    c.Field("targets", &Holder::targets);
    c.Field("text", &Holder::text);
    c.Field("picture", &Holder::picture);
    c.Field("pictures", &Holder::pictures);
    c.Field("prefab", &Holder::prefab);
    // The element traits are spelled out so that each vec4 in the list is handled as a colour,
    // like tint above.
    c.FieldWith<engine::ListTraits<engine::ColorTraits, glm::vec4>>("colours", &Holder::colours);
}

ENGINE_REGISTER_CLASS(Marker, "tests.Marker") {
    c.Field("tag", &Marker::tag);
}

ENGINE_REGISTER_CLASS(SpecialHolder, "tests.SpecialHolder") {
    c.Field("extra", &SpecialHolder::extra);
}

ENGINE_REGISTER_CLASS(Wired, "tests.Wired") {
    c.Field("target", &Wired::target, engine::Required);
    c.Field("marker", &Wired::marker, engine::Required);
    // On a list the mark applies to the entries too: one null among them fails the load.
    c.Field("targets", &Wired::targets, engine::Required);
    c.Field("text", &Wired::text, engine::Required);
    c.Field("spare", &Wired::spare);
}

}  // namespace serialtest
