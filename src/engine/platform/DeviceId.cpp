/*
 * Gives the install one id that survives restarts and is agreed on by processes starting together.
 * Get returns the stored id if it is valid; otherwise it moves a bad file aside, draws a new id
 * and tries to publish it with Files::CreateOnce. Whoever loses that race takes the winner's id
 * from the file.
 */
#include "engine/platform/DeviceId.h"

#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "engine/platform/Directories.h"
#include "engine/platform/Files.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

// Eight random bytes become sixteen digits, high half first: 0xA7 gives 10 and 7, so "a7".
std::string MakeId() {
    // getentropy is the one random source every target has (the browser's is crypto.getRandomValues).
    uint8_t bytes[8];
    if (::getentropy(bytes, sizeof bytes) != 0) {
        throw std::runtime_error(std::string("cannot read the system's random source: ") +
                                 std::strerror(errno));
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (uint8_t byte : bytes) {
        id += kHex[byte >> 4];
        id += kHex[byte & 0x0F];
    }
    return id;
}

// Get stores the id with a newline, which must go before IsValid counts exactly 16 characters.
std::string Stored(const std::filesystem::path& file) {
    std::string text = Files::ReadText(file);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

bool DeviceId::IsValid(std::string_view id) {
    if (id.size() != 16) {
        return false;
    }
    for (char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::string DeviceId::Get() {
    return Get(Directories::Data());
}

std::string DeviceId::Get(const std::filesystem::path& dataDir) {
    const std::filesystem::path file = dataDir / kFileName;
    std::error_code error;
    if (std::filesystem::exists(file, error)) {
        std::string id = Stored(file);
        if (IsValid(id)) {
            return id;
        }
        // Moving the file away frees its name, which CreateOnce needs, and keeps the old content.
        // If the move fails nothing is overwritten and Get throws.
        const std::filesystem::path aside = Files::AsideName(file, "invalid");
        std::filesystem::rename(file, aside, error);
        if (error) {
            throw std::runtime_error("the device id file " + file.string() +
                                     " is invalid and cannot be moved aside: " + error.message());
        }
        Log::Error("device id file " + file.string() + " does not hold a valid id; kept as " +
                   aside.string() + ", making a new id");
    }
    Files::EnsureWritableDirectory(dataDir);
    std::string id = MakeId();
    // Only an id that reached the file is returned, so a later start reads the same one.
    if (Files::CreateOnce(file, id + "\n")) {
        return id;
    }
    // Another process made it first; its id is the install's.
    std::string theirs = Stored(file);
    // The other process's file gets the same check, but here a bad one ends in an exception rather
    // than another round of replacing.
    if (!IsValid(theirs)) {
        throw std::runtime_error("the device id file " + file.string() + " does not hold a valid id");
    }
    return theirs;
}

}  // namespace engine
