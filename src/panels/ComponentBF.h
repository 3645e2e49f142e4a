#pragma once

#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>

#include "engine/serial/ClassBuilder.h"
#include "engine/serial/TypeNames.h"
#include "panels/CommponentData.h"
#include "panels/UIBase.h"

namespace stockroom {

// A panel that keeps the record handed to it in a typed Data property. The manager hands
// records over by name ("Data", a run-time field of this class), so a record of another type
// is refused there with an error naming both types.
template <class T>
requires std::is_base_of_v<CommponentData, T>
class ComponentBF : public UIBase {
public:
    std::shared_ptr<T> Data;

protected:
    ComponentBF() { Registration(); }

private:
    static void Assign(ComponentBF& panel, const PanelData& record) {
        if (record == nullptr) {
            panel.Data = nullptr;
            return;
        }
        auto typed = std::dynamic_pointer_cast<T>(record);
        if (typed == nullptr) {
            const CommponentData& given = *record;
            throw std::invalid_argument(engine::TypeNames::Of(typeid(panel)) + ".Data takes " +
                                        engine::TypeNames::Demangled(typeid(T)) + ", not " +
                                        engine::TypeNames::Demangled(typeid(given)));
        }
        panel.Data = std::move(typed);
    }

    // Each ComponentBF<T> is a class of its own, registered when its first panel is made, so
    // that every subclass inherits the "Data" field without declaring it.
    static const engine::ClassInfo& Registration() {
        static const engine::ClassInfo& info = engine::ClassRegistry::Register<ComponentBF, UIBase>(
            "stockroom.ComponentBF<" + engine::TypeNames::Demangled(typeid(T)) + ">",
            [](engine::ClassBuilder<ComponentBF>& c) {
                c.template Runtime<PanelData>(
                    "Data", [](const ComponentBF& panel) -> PanelData { return panel.Data; }, &Assign);
            });
        return info;
    }
};

}  // namespace stockroom
