/*
 * Answers lookups about a component class and reads or writes its fields by name. Each class
 * stores just the fields and methods declared on it; the full listing, inherited entries included,
 * is merged on demand in Refresh and cached until the registry's generation changes. Access to a
 * live component goes through Checked, which settles the class first and the field name second,
 * and hands the FieldInfo to the caller to do the transfer. Failures found here are thrown as
 * SerialError.
 */
#include "engine/serial/ClassInfo.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/serial/ClassRegistry.h"
#include "engine/serial/SerialError.h"
#include "engine/serial/TreeReadContext.h"
#include "engine/serial/TreeWriteContext.h"

namespace engine {

ClassInfo::ClassInfo(std::string qualifiedName, std::type_index type, std::vector<std::type_index> ancestors,
                     Factory factory)
    : qualifiedName_(std::move(qualifiedName)),
      type_(type),
      ancestors_(std::move(ancestors)),
      factory_(std::move(factory)) {
    // "engine.Image" has its last dot at 6, so the short name is "Image"; a name without a dot is
    // its own short name.
    size_t dot = qualifiedName_.rfind('.');
    name_ = dot == std::string::npos ? qualifiedName_ : qualifiedName_.substr(dot + 1);
}

// Takes ownership and sets the back pointer that declaringClass() dereferences. The cached listing
// is not touched, so a field added after a Refresh appears once the generation has moved on.
void ClassInfo::AddField(std::unique_ptr<FieldInfo> field) {
    field->owner_ = this;
    ownFields_.push_back(std::move(field));
}

void ClassInfo::AddMethod(std::unique_ptr<MethodInfo> method) {
    method->owner_ = this;
    ownMethods_.push_back(std::move(method));
}

void ClassInfo::Refresh() const {
    uint64_t now = ClassRegistry::Generation();
    if (generation_ == now) {
        return;
    }
    generation_ = now;
    base_ = nullptr;
    // Ancestors come nearest first, so the first registered one is the base; an unregistered
    // template base in between is skipped.
    for (std::type_index a : ancestors_) {
        if (const ClassInfo* found = ClassRegistry::Find(a)) {
            base_ = found;
            break;
        }
    }
    fields_.clear();
    methods_.clear();
    if (base_ != nullptr) {
        // Fields() refreshes the base before its list is copied, so a whole chain of stale
        // ancestors is brought up to date by recursion.
        fields_ = base_->Fields();
        methods_ = base_->Methods();
    }
    for (auto& f : ownFields_) {
        // A subclass that declares a name again takes it over; the listing keeps one entry.
        std::erase_if(fields_, [&](const FieldInfo* inherited) { return inherited->name() == f->name(); });
        // A redeclared field moves to the end instead of keeping the inherited slot: inherited a,
        // b with an own a lists b, a.
        fields_.push_back(f.get());
    }
    for (auto& m : ownMethods_) {
        std::erase_if(methods_, [&](const MethodInfo* inherited) { return inherited->name() == m->name(); });
        methods_.push_back(m.get());
    }
}

const ClassInfo* ClassInfo::base() const {
    Refresh();
    return base_;
}

bool ClassInfo::IsA(const ClassInfo& other) const {
    return IsA(other.type_);
}

bool ClassInfo::IsA(std::type_index type) const {
    return type == type_ || std::find(ancestors_.begin(), ancestors_.end(), type) != ancestors_.end();
}

// Goes by the component's dynamic type, so an instance of an unregistered subclass is not an
// instance here.
bool ClassInfo::IsInstance(const Component& component) const {
    const ClassInfo* actual = ClassRegistry::Of(component);
    return actual != nullptr && actual->IsA(*this);
}

std::unique_ptr<Component> ClassInfo::Create() const {
    if (!factory_) {
        throw SerialError("component type '" + qualifiedName_ + "' cannot be made by name");
    }
    return factory_();
}

const std::vector<const FieldInfo*>& ClassInfo::Fields() const {
    Refresh();
    return fields_;
}

const FieldInfo* ClassInfo::FindField(std::string_view name) const {
    for (const FieldInfo* f : Fields()) {
        if (f->name() == name) {
            return f;
        }
    }
    return nullptr;
}

const FieldInfo& ClassInfo::RequireField(std::string_view name) const {
    const FieldInfo* f = FindField(name);
    if (f == nullptr) {
        throw SerialError(name_ + " has no field '" + std::string(name) + "'");
    }
    return *f;
}

const std::vector<const MethodInfo*>& ClassInfo::Methods() const {
    Refresh();
    return methods_;
}

const MethodInfo* ClassInfo::FindMethod(std::string_view name) const {
    for (const MethodInfo* m : Methods()) {
        if (m->name() == name) {
            return m;
        }
    }
    return nullptr;
}

// The name is looked up on this class, not on the component's actual one, so a field added by a
// subclass is not found through its base's ClassInfo.
const FieldInfo& ClassInfo::Checked(const Component& component, std::string_view field) const {
    if (!IsInstance(component)) {
        const ClassInfo* actual = ClassRegistry::Of(component);
        throw SerialError("a " +
                          (actual != nullptr ? actual->name() : std::string("component of another class")) +
                          " is not a " + name_);
    }
    return RequireField(field);
}

void ClassInfo::SetJson(Component& component, std::string_view field, const Json& value,
                        ReadContext& context) const {
    const FieldInfo& f = Checked(component, field);
    if (!f.serialized()) {
        throw SerialError(f.DisplayName() + " is not serialized; it is set by value only");
    }
    // The field's own message does not have to say which field failed; the name is put in front
    // here. Other exception types pass through unchanged.
    try {
        f.Read(component, value, context);
    } catch (const SerialError& e) {
        throw SerialError(f.DisplayName() + ": " + e.what());
    }
}

Json ClassInfo::GetJson(const Component& component, std::string_view field) const {
    const FieldInfo& f = Checked(component, field);
    TreeWriteContext context = TreeWriteContext::ForScene();
    return f.Write(component, context);
}

// There is no serialized() test on this route, which is how runtime-only fields get their values.
void ClassInfo::SetValue(Component& component, std::string_view field, const std::any& value) const {
    Checked(component, field).Set(component, value);
}

std::any ClassInfo::GetValue(const Component& component, std::string_view field) const {
    return Checked(component, field).Get(component);
}

}  // namespace engine
