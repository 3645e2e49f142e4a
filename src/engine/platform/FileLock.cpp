#include "engine/platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace engine {

std::unique_ptr<FileLock> FileLock::TryTake(const std::filesystem::path& path) {
    // flock rather than fcntl: an fcntl lock is dropped when any descriptor of the file closes in
    // the process, and a flock lock belongs to this one descriptor. Close-on-exec keeps the lock
    // out of the browser and every other program the game starts. A lock needs no write access, so
    // a file another user made still locks.
    int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw std::runtime_error("cannot open the lock file " + path.string() + ": " + std::strerror(errno));
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            return nullptr;
        }
        throw std::runtime_error("cannot lock " + path.string() + ": " + std::strerror(error));
    }
    return std::unique_ptr<FileLock>(new FileLock(path, fd));
}

FileLock::FileLock(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}

FileLock::~FileLock() {
    // Closing the only descriptor releases the lock; the file stays for the next holder.
    ::close(fd_);
}

}  // namespace engine
