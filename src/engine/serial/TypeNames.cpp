/*
 * Names a type from the class registry first, then by demangling.
 */
#include "engine/serial/TypeNames.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/serial/ClassRegistry.h"

namespace engine {

std::string TypeNames::Of(std::type_index type) {
    if (const ClassInfo* info = ClassRegistry::Find(type)) {
        return info->name();
    }
    // Demangling would spell out the full basic_string template.
    if (type == typeid(std::string)) {
        return "string";
    }
    return Demangled(type);
}

std::string TypeNames::Demangled(std::type_index type) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free; if it fails, the mangled name is
    // returned.
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(type.name());
}

}  // namespace engine
