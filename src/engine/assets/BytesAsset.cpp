/*
 * Copies the borrowed span into a vector the asset owns, whatever the bytes hold.
 */
#include "engine/assets/BytesAsset.h"

namespace engine {

std::shared_ptr<BytesAsset> BytesAsset::Decode(std::span<const std::byte> bytes, const std::string&) {
    return std::make_shared<BytesAsset>(std::vector<std::byte>(bytes.begin(), bytes.end()));
}

}  // namespace engine
