#include "host/store/host_atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace host {

namespace {

bool WriteAll(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// exactMode: the file gets exactly that mode; null: the process's mask
// decides, as for any file opened for writing.
int CreateTemporary(const std::string& target, const mode_t* exactMode, std::string& temporary) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%ld.%u.tmp", static_cast<long>(::getpid()), counter.fetch_add(1));
        temporary = target + suffix;
        // Created with no permissions at all, then given exactly the mode:
        // the secret-holding files must never exist wider than asked.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                              exactMode != nullptr ? 0 : 0666);
        if (fd >= 0) {
            if (exactMode != nullptr && ::fchmod(fd, *exactMode) != 0) {
                ::close(fd);
                ::unlink(temporary.c_str());
                return -1;
            }
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

template <class Action>
bool Step(AtomicStep step, AtomicStep failAt, Action action) {
    if (step == failAt) {
        errno = EIO;
        return false;
    }
    return action();
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool Replace(const std::string& path, std::string_view bytes, const mode_t* exactMode, bool keepMode,
             AtomicStep failAt) {
    std::string temporary;
    int fd = -1;
    if (!Step(AtomicStep::Create, failAt, [&] { return (fd = CreateTemporary(path, exactMode, temporary)) >= 0; })) {
        return false;
    }
    struct stat old {};
    if (keepMode && ::stat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
    bool ok = Step(AtomicStep::Write, failAt, [&] { return WriteAll(fd, bytes); }) &&
              Step(AtomicStep::Sync, failAt, [&] { return ::fsync(fd) == 0; });
    // Closed whatever happened; a failed close can mean lost data, so it
    // fails the write too.
    const bool closed = ::close(fd) == 0;
    ok = Step(AtomicStep::Close, failAt, [&] { return closed; }) && ok;
    ok = ok && Step(AtomicStep::Rename, failAt, [&] { return ::rename(temporary.c_str(), path.c_str()) == 0; });
    if (!ok) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        return false;
    }
    // The rename is durable only once the folder's entry is on disk. A folder
    // that cannot be synced does not undo the replacement.
    const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode, AtomicStep failAt) {
    return Replace(path, bytes, &mode, false, failAt);
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, AtomicStep failAt) {
    return Replace(path, bytes, nullptr, true, failAt);
}

bool CreateFolders(const std::string& path) {
    auto make = [](const std::string& folder) {
        if (::mkdir(folder.c_str(), 0700) == 0) return true;
        if (errno != EEXIST) return false;
        struct stat info {};
        return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    };
    if (path.empty()) return false;
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        if (!make(path.substr(0, slash))) return false;
    }
    return make(path);
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return false;
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}

}  // namespace host
