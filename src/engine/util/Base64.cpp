/*
 * Converts bytes to Base64 text and back, encoding with an alphabet string and decoding with a
 * reverse table computed from it at compile time. Decode and TryDecode both run DecodeInto, where
 * an empty reason means success, and differ in how they report a failure: one throws, the other
 * returns false.
 */
#include "engine/util/Base64.h"

#include <array>
#include <cstdint>

namespace engine {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t kInvalid = -1;

constexpr std::array<int8_t, 256> MakeReverse() {
    std::array<int8_t, 256> table{};
    // Zero is the valid value of 'A', so unused entries need kInvalid instead of the array's zero
    // default.
    for (auto& v : table) {
        v = kInvalid;
    }
    for (int i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    }
    return table;
}

constexpr std::array<int8_t, 256> kReverse = MakeReverse();

std::string Describe(unsigned char c) {
    if (c >= 0x20 && c < 0x7f) {
        return std::string("'") + static_cast<char>(c) + "'";
    }
    static constexpr char kHex[] = "0123456789abcdef";
    return std::string("byte 0x") + kHex[c >> 4] + kHex[c & 0xf];
}

// Returns the empty string on success, otherwise why `text` is not canonical Base64.
std::string DecodeInto(std::string_view text, std::string& out) {
    if (text.size() % 4 != 0) {
        return "length " + std::to_string(text.size()) + " is not a multiple of 4";
    }
    // At most two trailing '=' count as padding; a third lands in the data part and is refused by
    // the loop.
    size_t padding = 0;
    if (!text.empty() && text.back() == '=') {
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    }
    const size_t dataEnd = text.size() - padding;
    out.reserve(text.size() / 4 * 3);
    uint32_t buffer = 0;
    int bits = 0;
    for (size_t i = 0; i < dataEnd; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int8_t value = kReverse[c];
        if (value == kInvalid) {
            if (c == '=') {
                return "padding '=' inside the text at position " + std::to_string(i);
            }
            return "invalid character " + Describe(c) + " at position " + std::to_string(i);
        }
        // Six bits come in per character and a byte goes out once eight are held. For "TWE=" the
        // values 19, 22 and 4 give 0x4d and 0x61, with two zero bits left over.
        buffer = (buffer << 6) | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xffu));
        }
    }
    // Bits left over after the last whole byte must be zero, or two texts would decode alike.
    if ((buffer & ((1u << bits) - 1u)) != 0) {
        // dataEnd is at least 1 here, because without data characters the buffer is zero and this
        // branch is not taken.
        return "non-zero bits before the padding at position " + std::to_string(dataEnd - 1);
    }
    return {};
}

}  // namespace

std::string Base64::Encode(std::string_view bytes) {
    std::string out;
    // Each started group of three bytes takes four characters: 4 bytes reserve (4 + 2) / 3 * 4 =
    // 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The step through unsigned char keeps a negative char from sign-extending over the
        // neighbouring bytes.
        const uint32_t n = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                           static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                           static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 2]));
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out.push_back(kAlphabet[(n >> 6) & 63]);
        out.push_back(kAlphabet[n & 63]);
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One leftover byte becomes two characters and "==", two become three characters and "=".
        // The unfilled low bits stay zero, as DecodeInto demands.
        uint32_t n = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2) {
            n |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        }
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out.push_back(rest == 2 ? kAlphabet[(n >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::string Base64::Decode(std::string_view text) {
    std::string out;
    std::string error = DecodeInto(text, out);
    if (!error.empty()) {
        throw Error("Base64: " + error);
    }
    return out;
}

bool Base64::TryDecode(std::string_view text, std::string& out, std::string* error) {
    // Decoding into a local keeps partial output out of the caller's string when a later character
    // is refused.
    std::string decoded;
    std::string reason = DecodeInto(text, decoded);
    if (!reason.empty()) {
        if (error != nullptr) {
            *error = "Base64: " + reason;
        }
        return false;
    }
    out = std::move(decoded);
    return true;
}

}  // namespace engine
