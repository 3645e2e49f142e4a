#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// Thrown into whoever awaits a wait or task that was cancelled: by its token, by an abandoned
// completion source, or by the world shutting down. A task that ends with this error counts as
// cancelled, not faulted, and is never reported as an unobserved failure.
class OperationCanceledError : public std::runtime_error {
public:
    OperationCanceledError() : std::runtime_error("the operation was cancelled") {}
    explicit OperationCanceledError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine
