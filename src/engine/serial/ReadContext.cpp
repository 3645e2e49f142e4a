#include "engine/serial/ReadContext.h"

#include "engine/serial/SerialError.h"

namespace engine {

std::shared_ptr<void> ReadContext::KeptAsset(const Json& ref) {
    throw SerialError("expected an asset address, got " + ref.dump());
}

}  // namespace engine
