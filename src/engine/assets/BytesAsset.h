/*
 * Keeps a file's bytes undecoded and hands them out read-only, so holders of one shared asset read
 * the same data.
 */
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The raw bytes of any file.
class BytesAsset {
public:
    static constexpr std::string_view kAssetTypeName = "bytes";
    // No extension is refused, not even an empty one.
    static bool AcceptsExtension(std::string_view) { return true; }
    static std::shared_ptr<BytesAsset> Decode(std::span<const std::byte> bytes, const std::string& address);

    explicit BytesAsset(std::vector<std::byte> bytes) : bytes_(std::move(bytes)) {}
    const std::vector<std::byte>& bytes() const { return bytes_; }

private:
    std::vector<std::byte> bytes_;
};

}  // namespace engine
