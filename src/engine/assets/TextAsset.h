#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// A UTF-8 text file (".txt", ".json", ".html", ".css", ".js", ".csv", ".xml", ".md"). A leading
// byte-order mark is dropped; text that is not valid UTF-8 makes the file damaged.
class TextAsset {
public:
    static constexpr std::string_view kAssetTypeName = "text";
    static bool AcceptsExtension(std::string_view ext);
    static std::shared_ptr<TextAsset> Decode(std::span<const std::byte> bytes, const std::string& address);

    explicit TextAsset(std::string text) : text_(std::move(text)) {}
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

}  // namespace engine
