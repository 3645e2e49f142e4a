/*
 * Checks Base64 in both directions: known pairs, round trips of binary and UTF-8 strings, and
 * malformed text that must be refused. Each malformed text goes through Decode, which throws
 * Base64::Error, and through TryDecode, which returns false and fills an error string; both
 * messages must contain the expected reason.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/util/Base64.h"

using engine::Base64;

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    // RFC 4648 section 10.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Base64::Encode(plain), encoded);
        EXPECT_EQ(Base64::Decode(encoded), plain);
    }
    // The two characters that differ between the standard and the URL-safe alphabets.
    EXPECT_EQ(Base64::Encode("\xfb\xff"), "+/8=");
}

TEST(Base64, RoundTripsEveryByteValueAndUtf8) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) {
        bytes.push_back(static_cast<char>(i));
    }
    // Lengths 0, 37, 74 up to 222 leave remainders 0, 1 and 2 modulo 3 in turn, so the round trip
    // meets no padding, "==" and "=".
    for (size_t len = 0; len <= bytes.size(); len += 37) {
        const std::string part = bytes.substr(0, len);
        EXPECT_EQ(Base64::Decode(Base64::Encode(part)), part);
    }
    const std::string text = "Zoë 支付宝 💸";
    EXPECT_EQ(Base64::Decode(Base64::Encode(text)), text);
}

TEST(Base64, RejectsMalformedTextWithAReason) {
    // Length is judged first: "Zm9v\n" has five characters and is refused for that, not for its
    // newline. In "Zh==" the 'h' is 33, binary 100001, and one output byte leaves its last four
    // bits unused, so they must be zero, as in 'g', 100000.
    const std::pair<std::string, std::string> cases[] = {
        {"Zg", "multiple of 4"},
        {"Zm9", "multiple of 4"},
        {"Zm9v\n", "multiple of 4"},
        {"Zm 9", "invalid character ' ' at position 2"},
        {"Zm-_", "invalid character '-' at position 2"},
        {std::string("Zm9\x80", 4), "byte 0x80"},
        {"Z=9v", "padding '=' inside the text at position 1"},
        {"Zg==Zm8=", "padding '=' inside the text at position 2"},
        {"Z===", "padding '=' inside the text"},
        {"====", "padding '=' inside the text at position 0"},
        {"Zh==", "non-zero bits"},
        {"Zm9=", "non-zero bits"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text);
        try {
            Base64::Decode(text);
            ADD_FAILURE() << "accepted";
        } catch (const Base64::Error& e) {
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        }
        // The preset value would expose a TryDecode that clears or half-fills its output on
        // failure.
        std::string out = "kept";
        std::string error;
        EXPECT_FALSE(Base64::TryDecode(text, out, &error));
        EXPECT_EQ(out, "kept");
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}
