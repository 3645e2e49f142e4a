#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Whole-file reads and writes. Every failure throws std::runtime_error naming the path and the
// system's reason; nothing is reported as done when it was not.
class Files {
public:
    enum class Sync {
        // Flushed to the device before the rename: the player's own data.
        Durable,
        // Left to the system's cache: copies that can be made again (the page cache).
        Relaxed,
    };

    static std::vector<uint8_t> Read(const std::filesystem::path& path);
    static std::string ReadText(const std::filesystem::path& path);

    // Writes through a temporary file in the same directory and renames it over `path`, so a reader
    // sees the old content or the new one, never a part. The directory must exist.
    static void Write(const std::filesystem::path& path, const void* data, size_t size,
                      Sync sync = Sync::Durable);
    static void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                      Sync sync = Sync::Durable);
    static void WriteText(const std::filesystem::path& path, std::string_view text,
                          Sync sync = Sync::Durable);

    // Writes `text` to `path` only when nothing is there yet, atomically even against another
    // process doing the same; false when the file already existed (it is left as it was).
    static bool CreateOnce(const std::filesystem::path& path, std::string_view text);

    // A name next to `path` that nothing uses yet, for keeping a damaged file aside rather than
    // overwriting it: "<path>.<tag>-YYYYMMDD-HHMMSS", with "-2", "-3"... added when taken. A name
    // counts as taken when it or its "-wal" companion exists.
    static std::filesystem::path AsideName(const std::filesystem::path& path, const std::string& tag);

    // Creates the directory and its parents when missing and proves it can be written by creating
    // and removing a file in it; throws naming the path otherwise.
    static void EnsureWritableDirectory(const std::filesystem::path& dir);
};

}  // namespace engine
