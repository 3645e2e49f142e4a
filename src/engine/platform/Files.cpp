/*
 * Reads whole files and replaces or creates them so that a half-written file never appears under
 * the final name. Writing goes through a TempFile beside the target: fill it, flush and close it,
 * then give it the real name by rename or link. If a step throws, the TempFile's destructor clears
 * up and the target keeps what it had. AsideName and EnsureWritableDirectory serve callers that
 * must preserve a damaged file or check a directory before using it.
 */
#include "engine/platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>
#include <stdexcept>
#include <system_error>

namespace engine {
namespace {

// Takes the error number as a value, so a caller can save errno before cleanup calls such as close
// change it.
[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int error) {
    throw std::runtime_error(what + " " + path.string() + ": " + std::strerror(error));
}

// Closes the descriptor and removes the temporary file unless the write got through.
class TempFile {
public:
    // The temporary name extends the target's own path, which keeps both in one directory; rename
    // and link cannot cross file systems. Process id, counter and random number keep names apart
    // between processes and between threads.
    explicit TempFile(const std::filesystem::path& target) {
        static std::atomic<uint64_t> counter{0};
        std::random_device entropy;
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = target.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
                    "-" + std::to_string(entropy());
            // Mode 0666 so the process's umask decides, as for any file it creates.
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            // O_EXCL refuses a name that exists, so no other file is ever opened here. Only that
            // case is worth another name; an error such as a missing directory ends the loop at
            // once.
            if (fd_ >= 0 || errno != EEXIST) {
                break;
            }
        }
        if (fd_ < 0) {
            Fail("cannot create a temporary file for", target, errno);
        }
    }
    ~TempFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!kept_) {
            ::unlink(path_.c_str());
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // write may take fewer bytes than asked. If it takes 6 of 10, the pointer moves on by 6 and
    // the next round offers the remaining 4. The target is passed only to be named in an error.
    void WriteAll(const void* data, size_t size, const std::filesystem::path& target) {
        const auto* bytes = static_cast<const char*>(data);
        while (size > 0) {
            ssize_t written = ::write(fd_, bytes, size);
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                Fail("cannot write", target, errno);
            }
            bytes += written;
            size -= static_cast<size_t>(written);
        }
    }
    void Finish(const std::filesystem::path& target, Files::Sync sync) {
        // The content must reach the device before the caller renames, or a power loss could leave
        // the new name on incomplete data.
        if (sync == Files::Sync::Durable && ::fsync(fd_) != 0) {
            Fail("cannot flush", target, errno);
        }
        int fd = fd_;
        // Cleared before close, so the destructor does not close the same number again when close
        // reports an error; by then it could belong to another thread's file.
        fd_ = -1;
        if (::close(fd) != 0) {
            Fail("cannot write", target, errno);
        }
    }
    const std::filesystem::path& Path() const { return path_; }
    void Keep() { kept_ = true; }

private:
    std::filesystem::path path_;
    int fd_ = -1;
    bool kept_ = false;
};

// A rename or link changes the directory, so fsync on the file alone does not make the new name
// durable. A bare file name has an empty parent, which means the current directory.
void SyncDirectory(const std::filesystem::path& file) {
    std::filesystem::path dir = file.parent_path();
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

std::vector<uint8_t> Files::Read(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Fail("cannot open", path, errno);
    }
    std::vector<uint8_t> bytes;
    struct stat info {};
    // Opening a directory for reading succeeds, so it is caught here and reported as EISDIR.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        Fail("cannot read", path, EISDIR);
    }
    // The size only saves reallocations. The loop reads until end of file, so a file that grows
    // meanwhile, or one under /proc that reports size 0, is still read in full.
    if (info.st_size > 0) {
        bytes.reserve(static_cast<size_t>(info.st_size));
    }
    uint8_t buffer[64 * 1024];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            int error = errno;
            ::close(fd);
            Fail("cannot read", path, error);
        }
        if (got == 0) {
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    ::close(fd);
    return bytes;
}

std::string Files::ReadText(const std::filesystem::path& path) {
    std::vector<uint8_t> bytes = Read(path);
    return std::string(bytes.begin(), bytes.end());
}

void Files::Write(const std::filesystem::path& path, const void* data, size_t size, Sync sync) {
    TempFile temp(path);
    temp.WriteAll(data, size, path);
    temp.Finish(path, sync);
    // rename swaps the name in one step. If it fails, Keep is not reached, so the temporary file
    // is removed and the old target stays.
    if (::rename(temp.Path().c_str(), path.c_str()) != 0) {
        Fail("cannot replace", path, errno);
    }
    // After the rename nothing is left under the temporary name, so the destructor must not unlink
    // it.
    temp.Keep();
    if (sync == Sync::Durable) {
        SyncDirectory(path);
    }
}

void Files::Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, Sync sync) {
    Write(path, bytes.data(), bytes.size(), sync);
}

void Files::WriteText(const std::filesystem::path& path, std::string_view text, Sync sync) {
    Write(path, text.data(), text.size(), sync);
}

// The text is completed and flushed under the temporary name first, so a process that finds the
// final name also finds the whole content.
bool Files::CreateOnce(const std::filesystem::path& path, std::string_view text) {
    TempFile temp(path);
    temp.WriteAll(text.data(), text.size(), path);
    temp.Finish(path, Sync::Durable);
#ifdef __EMSCRIPTEN__
    // The browser's file system has no hard links; nothing else writes to it while the page runs,
    // so a check and a rename serve.
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        return false;
    }
    if (std::rename(temp.Path().c_str(), path.c_str()) != 0) {
        Fail("cannot create", path, errno);
    }
    temp.Keep();
#else
    // link() fails when the name exists, so the complete file appears under it or nothing does.
    if (::link(temp.Path().c_str(), path.c_str()) != 0) {
        if (errno == EEXIST) {
            return false;
        }
        Fail("cannot create", path, errno);
    }
#endif
    // After link the file has two names. Keep is not called on that path, so the destructor
    // removes the temporary one and the content lives on under the final one.
    SyncDirectory(path);
    return true;
}

// With tag "invalid", device_id becomes for example device_id.invalid-20240131-093000 in local
// time, and a second one in the same second gets "-2". The name is only chosen here; moving the
// file is up to the caller.
std::filesystem::path Files::AsideName(const std::filesystem::path& path, const std::string& tag) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string stem = path.string() + "." + tag + "-" + stamp;
    for (int n = 1;; ++n) {
        std::filesystem::path candidate = n == 1 ? stem : stem + "-" + std::to_string(n);
        std::error_code ignored;
        if (!std::filesystem::exists(candidate, ignored) &&
            !std::filesystem::exists(candidate.string() + "-wal", ignored)) {
            return candidate;
        }
    }
}

void Files::EnsureWritableDirectory(const std::filesystem::path& dir) {
    if (dir.empty()) {
        throw std::runtime_error("no directory given");
    }
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        throw std::runtime_error("cannot create the directory " + dir.string() + ": " + error.message());
    }
    if (!std::filesystem::is_directory(dir, error)) {
        throw std::runtime_error("cannot use " + dir.string() + " as a directory: it is not one");
    }
    // Really creating a file also catches what permission bits do not show, such as a read-only
    // file system. The process id keeps two processes from sharing a probe, and O_TRUNC accepts
    // one left behind by an earlier run.
    std::filesystem::path probe = dir / (".write-probe-" + std::to_string(::getpid()));
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        Fail("cannot write in the directory", dir, errno);
    }
    ::close(fd);
    ::unlink(probe.c_str());
}

}  // namespace engine
