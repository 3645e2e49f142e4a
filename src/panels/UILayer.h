#pragma once

#include <string>

namespace stockroom {

// The layer a panel class is declared on. Each kind has a name (also its container's name) and an
// order; a higher order draws above. Declarations of the same kind are the same layer.
class UILayer {
public:
    virtual ~UILayer() = default;
    virtual std::string GetName() const = 0;
    virtual int GetOrder() const = 0;
    // Negative, zero or positive as this layer's order is below, equal to or above `other`'s.
    int CompareTo(const UILayer& other) const;
};

}  // namespace stockroom
