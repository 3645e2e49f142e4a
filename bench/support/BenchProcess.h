#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// A new empty directory under the system's temporary one, named from `prefix`.
std::filesystem::path FreshDirectory(std::string_view prefix);

// Starts `args` (the first a path to the program) through the engine's ChildProcess, with `in` as
// its standard input and `out` as its standard output (-1: /dev/null for either) and its errors
// thrown away; nothing else of ours reaches it. `environment` replaces ours when given. -1 when it
// cannot start.
pid_t Spawn(const std::vector<std::string>& args, int in = -1, int out = -1,
            const std::optional<std::vector<std::string>>& environment = std::nullopt);

}  // namespace bench
