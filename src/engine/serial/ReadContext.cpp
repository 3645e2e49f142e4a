/*
 * Throws for every reference by default, so a context that holds kept assets must override this.
 */
#include "engine/serial/ReadContext.h"

#include "engine/serial/SerialError.h"
#include "engine/serial/SerialTraits.h"

namespace engine {

std::shared_ptr<void> ReadContext::KeptAsset(const Json& ref) {
    throw SerialError("expected an asset address, got " + serial_detail::Text(ref));
}

}  // namespace engine
