#pragma once

#include <stdexcept>

namespace engine {

// A load that failed: an address the catalogue lacks or refuses, an asset of another type, or a
// damaged file. The message names the address.
class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
