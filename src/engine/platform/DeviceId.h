#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// A stable identifier of this install, standing in for the phone's "android_id": 16 lowercase hex
// digits drawn once from the system's random source and kept in the file "device_id" in the data
// directory. It names the install, not the player, and leaves with the data directory.
class DeviceId {
public:
    static constexpr const char* kFileName = "device_id";

    // Reads the id, making and storing it first when there is none. A file that does not hold a
    // valid id is kept aside, reported and replaced. Throws when the directory cannot be written.
    static std::string Get(const std::filesystem::path& dataDir);
    // The same for the data directory in use (Directories::Data()).
    static std::string Get();

    static bool IsValid(std::string_view id);
};

}  // namespace engine
