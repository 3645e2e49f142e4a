#pragma once

#include <string>
#include <typeindex>

namespace engine {

// How errors and field listings name a C++ type: a registered class by its short name, anything
// else by its demangled C++ name.
class TypeNames {
public:
    static std::string Of(std::type_index type);
    static std::string Demangled(std::type_index type);
};

}  // namespace engine
