/*
 * Answers questions about a panel class from its registered ClassInfo, and gives the "none"
 * identity empty names and no layer instead of a null dereference.
 */
#include "panels/PanelType.h"

#include <stdexcept>

#include "engine/serial/TypeNames.h"
#include "panels/UIBase.h"
#include "panels/UILayerDeclaration.h"

namespace stockroom {
namespace {

// The names are returned by reference, so the empty one needs static storage; a temporary would
// dangle.
const std::string& NoName() {
    static const std::string none;
    return none;
}

}  // namespace

PanelType PanelType::Of(const UIBase& panel) {
    return PanelType(&engine::ClassRegistry::RequireOf(panel));
}

const std::string& PanelType::ShortName() const {
    return info_ != nullptr ? info_->name() : NoName();
}

const std::string& PanelType::QualifiedName() const {
    return info_ != nullptr ? info_->qualifiedName() : NoName();
}

const UILayer* PanelType::Layer() const {
    if (info_ == nullptr) {
        return nullptr;
    }
    const UILayerDeclaration* declaration = info_->FindDeclaration<UILayerDeclaration>();
    return declaration != nullptr ? &declaration->Layer() : nullptr;
}

// Kept out of the Of template so that the header needs neither TypeNames nor the exception types.
void PanelType::Unregistered(const std::type_info& type) {
    throw std::logic_error(engine::TypeNames::Demangled(type) +
                           " is not a registered class: give it ENGINE_CLASS and ENGINE_REGISTER_CLASS");
}

}  // namespace stockroom
