#pragma once

#include <filesystem>
#include <memory>

namespace engine {

// An exclusive advisory lock on one file, held while this object lives. The system drops it when
// the process ends however it ends (a kill -9 included), so a crash never leaves a stale lock,
// and programs the process starts do not inherit it.
class FileLock {
public:
    // Takes the lock on `path`, creating the file when missing. Null when another holder has it
    // (another process, or another FileLock of this one); throws std::runtime_error naming the
    // path when the file cannot be opened or locked for any other reason.
    static std::unique_ptr<FileLock> TryTake(const std::filesystem::path& path);

    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    FileLock(std::filesystem::path path, int fd);

    std::filesystem::path path_;
    int fd_;
};

}  // namespace engine
