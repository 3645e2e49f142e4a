#pragma once

#include <stdexcept>

namespace engine {

// A prefab, scene or field value that cannot be read or written. The message names what it can:
// the file, the object path inside it, the component and field, and what was wrong.
class SerialError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
