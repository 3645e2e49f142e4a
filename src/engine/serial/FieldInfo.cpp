/*
 * Builds the messages and type checks shared by the field kinds, leaving the actual storing to
 * Assign.
 */
#include "engine/serial/FieldInfo.h"

#include "engine/serial/ClassInfo.h"
#include "engine/serial/SerialError.h"
#include "engine/serial/TypeNames.h"

namespace engine {

std::string FieldInfo::DisplayName() const {
    return (owner_ != nullptr ? owner_->name() + "." : std::string()) + name_;
}

void FieldInfo::Set(Component& component, const std::any& value) const {
    // An empty value has no type to compare, so it goes straight to Assign as the request for the
    // default.
    if (value.has_value()) {
        CheckType(value.type());
    }
    Assign(component, value);
}

// Types must match exactly, with no conversion: an int given to a float field is refused.
void FieldInfo::CheckType(std::type_index given) const {
    if (given != valueType_) {
        throw SerialError(DisplayName() + " takes a " + TypeNames::Of(valueType_) + ", not a " +
                          TypeNames::Of(given));
    }
}

void FieldInfo::NotSerialized() const {
    throw SerialError(DisplayName() + " is not serialized; it is set by value only");
}

}  // namespace engine
