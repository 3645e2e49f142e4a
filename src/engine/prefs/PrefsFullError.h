#pragma once

#include <stdexcept>

namespace engine {

// A write the store refused because the disk (or the store's quota) is full. Nothing of the
// failed write, or of the transaction it was part of, is stored.
class PrefsFullError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
