/*
 * Finds the width and height that a PNG or JPEG declares by looking at its header bytes. Read
 * picks the format from the leading bytes and passes the whole span on: a PNG has its size at a
 * fixed place, while a JPEG's segments must be walked. The size is returned as declared, so zero
 * and sides above kMaxSide come through for the caller to judge.
 */
#include "engine/render/PictureHeader.h"

#include <cstdint>

namespace engine {
namespace {

// The most significant byte comes first: 0x04 0xB0 gives 4 * 256 + 176 = 1200. The caller must
// have checked that at + count lies within the bytes, and count may be at most 4.
uint32_t BigEndian(std::span<const std::byte> bytes, size_t at, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) {
        value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    }
    return value;
}

bool StartsWith(std::span<const std::byte> bytes, std::initializer_list<uint8_t> prefix) {
    if (bytes.size() < prefix.size()) {
        return false;
    }
    size_t i = 0;
    for (uint8_t b : prefix) {
        if (static_cast<uint8_t>(bytes[i++]) != b) {
            return false;
        }
    }
    return true;
}

// Clamped so that a size beyond int still reads as too large rather than wrapping.
int Side(uint32_t value) {
    return value > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(value);
}

std::optional<PictureHeader> ReadPng(std::span<const std::byte> bytes) {
    // The signature, then the IHDR chunk: length, type, width, height.
    if (bytes.size() < 24 || BigEndian(bytes, 12, 4) != 0x49484452u) {
        return std::nullopt;
    }
    return PictureHeader{Side(BigEndian(bytes, 16, 4)), Side(BigEndian(bytes, 20, 4))};
}

std::optional<PictureHeader> ReadJpeg(std::span<const std::byte> bytes) {
    // Segments follow the start-of-image marker; the first start-of-frame one holds the size.
    size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (static_cast<uint8_t>(bytes[at]) != 0xFF) {
            return std::nullopt;
        }
        uint8_t marker = static_cast<uint8_t>(bytes[at + 1]);
        if (marker == 0xFF) {
            ++at;  // fill byte
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;  // markers without a segment
            continue;
        }
        size_t length = BigEndian(bytes, at + 2, 2);
        // C4, C8 and CC lie within the range but do not start a frame.
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // The seven bytes are the length itself (2), the precision (1), the height (2) and the
            // width (2).
            if (length < 7 || at + 9 > bytes.size()) {
                return std::nullopt;
            }
            return PictureHeader{Side(BigEndian(bytes, at + 7, 2)), Side(BigEndian(bytes, at + 5, 2))};
        }
        // The length counts its own two bytes, so a smaller one is malformed.
        if (length < 2) {
            return std::nullopt;
        }
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PictureHeader> PictureHeader::Read(std::span<const std::byte> bytes) {
    if (StartsWith(bytes, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})) {
        return ReadPng(bytes);
    }
    if (StartsWith(bytes, {0xFF, 0xD8})) {
        return ReadJpeg(bytes);
    }
    return std::nullopt;
}

}  // namespace engine
