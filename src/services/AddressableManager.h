#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "engine/async/Task.h"
#include "engine/async/TaskScheduler.h"
#include "engine/platform/Files.h"

namespace stockroom {

class AddressableManager {
public:
    static inline std::filesystem::path root = "assets";

    template <class T>
    static engine::Task<std::shared_ptr<T>> LoadData(std::string url) {
        co_await engine::NextFrame();
        std::vector<uint8_t> bytes = engine::Files::Read(root / url);
        co_return T::Decode(
            std::span<const std::byte>(reinterpret_cast<const std::byte*>(bytes.data()), bytes.size()), url);
    }
};

}  // namespace stockroom
