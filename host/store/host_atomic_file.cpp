#include "host/store/host_atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace host {

namespace {

// The longest name of one folder entry on every file system we write to.
constexpr std::size_t kMaxNameBytes = NAME_MAX;
// Room kept in a temporary's name for the process id, the counter and the
// dots and ".tmp" around them.
constexpr std::size_t kTemporarySuffixBytes = 48;
constexpr const char kTemporaryExtension[] = ".tmp";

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

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Everything of a temporary's name before the process id: the folder part
// of target as given, then "." + its name (shortened to fit) + ".".
std::string TemporaryPrefix(const std::string& target) {
    const auto slash = target.find_last_of('/');
    const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    std::string name = target.substr(nameAt);
    if (name.size() > kMaxNameBytes - kTemporarySuffixBytes)
        name.resize(kMaxNameBytes - kTemporarySuffixBytes);
    return target.substr(0, nameAt) + "." + name + ".";
}

// For a name that is prefix (the name part of TemporaryPrefix) followed by
// "<pid>.<counter>.tmp", the pid; 0 for any other name.
pid_t TemporaryOwner(std::string_view name, std::string_view prefix) {
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return 0;
    std::string_view rest = name.substr(prefix.size());
    const std::string_view extension(kTemporaryExtension);
    if (rest.size() <= extension.size() || rest.substr(rest.size() - extension.size()) != extension)
        return 0;
    rest.remove_suffix(extension.size());
    const auto dot = rest.find('.');
    if (dot == std::string_view::npos) return 0;
    const std::string_view pid = rest.substr(0, dot);
    const std::string_view counter = rest.substr(dot + 1);
    const auto digits = [](std::string_view text) {
        return !text.empty() && text.size() <= 10 &&
               text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!digits(pid) || !digits(counter)) return 0;
    const long value = std::strtol(std::string(pid).c_str(), nullptr, 10);
    return value > 0 && value <= INT_MAX ? static_cast<pid_t>(value) : 0;
}

bool Replace(AtomicFileWriter& writer, std::string_view bytes) {
    return writer.Write(bytes) && writer.Commit();
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string target, AtomicStep failAt)
    : target_(std::move(target)), failAt_(failAt) {
    Open(nullptr);
}

AtomicFileWriter::AtomicFileWriter(std::string target, mode_t mode, AtomicStep failAt)
    : target_(std::move(target)), failAt_(failAt) {
    Open(&mode);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (!committed_) Discard();
}

bool AtomicFileWriter::Fail(AtomicStep step) {
    if (failed_ == AtomicStep::None) failed_ = step;
    return false;
}

// exactMode: the file gets exactly that mode; null: a replaced file keeps its
// bits and a new one is left to the process's mask.
void AtomicFileWriter::Open(const mode_t* exactMode) {
    if (failAt_ == AtomicStep::Create || target_.empty()) {
        errno = target_.empty() ? ENOENT : EIO;
        Fail(AtomicStep::Create);
        return;
    }
    // Only a regular file (or a link, which is replaced itself) may be
    // replaced: a rename would destroy a device node, a pipe or a socket,
    // and cannot replace a folder. Those are written in place or refused.
    struct stat existing {};
    if (::lstat(target_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) &&
        !S_ISLNK(existing.st_mode)) {
        OpenInPlace(existing.st_mode);
        return;
    }
    static std::atomic<unsigned> counter{0};
    const std::string prefix = TemporaryPrefix(target_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_ = prefix + std::to_string(::getpid()) + "." +
                     std::to_string(counter.fetch_add(1)) + kTemporaryExtension;
        // Created with no permissions at all, then given exactly the mode:
        // the secret-holding files must never exist wider than asked.
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                     exactMode != nullptr ? 0 : 0666);
        if (fd_ >= 0) break;
        if (errno != EEXIST) break;
    }
    if (fd_ < 0) {
        const int saved = errno;
        temporary_.clear();
        errno = saved;
        Fail(AtomicStep::Create);
        return;
    }
    if (exactMode != nullptr) {
        if (::fchmod(fd_, *exactMode) != 0) {
            const int saved = errno;
            Discard();
            errno = saved;
            Fail(AtomicStep::Create);
        }
        return;
    }
    struct stat old {};
    if (::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd_, old.st_mode & 07777);
}

void AtomicFileWriter::OpenInPlace(mode_t existingMode) {
    if (S_ISDIR(existingMode)) {
        errno = EISDIR;
        Fail(AtomicStep::Create);
        return;
    }
    // Not blocking at the open: a pipe nobody reads refuses (ENXIO) instead
    // of waiting forever; a socket cannot be opened at all. The writes that
    // follow block as any write does.
    fd_ = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        Fail(AtomicStep::Create);
        return;
    }
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    inPlace_ = true;
    // Writers that write by name open the target itself.
    temporary_ = target_;
}

void AtomicFileWriter::Discard() {
    const int saved = errno;
    if (stream_ != nullptr) {
        std::fclose(stream_);
    } else if (fd_ >= 0) {
        ::close(fd_);
    }
    stream_ = nullptr;
    fd_ = -1;
    if (!temporary_.empty() && !inPlace_) ::unlink(temporary_.c_str());
    temporary_.clear();
    errno = saved;
}

FILE* AtomicFileWriter::stream() {
    if (stream_ != nullptr) return stream_;
    if (fd_ < 0 || committed_ || failed_ != AtomicStep::None) return nullptr;
    stream_ = ::fdopen(fd_, "wb");
    if (stream_ == nullptr) Fail(AtomicStep::Write);
    return stream_;
}

bool AtomicFileWriter::Write(std::string_view bytes) {
    if (fd_ < 0 || committed_ || failed_ != AtomicStep::None) return Fail(AtomicStep::Write);
    if (failAt_ == AtomicStep::Write) {
        errno = EIO;
        return Fail(AtomicStep::Write);
    }
    const bool written = stream_ != nullptr
                             ? std::fwrite(bytes.data(), 1, bytes.size(), stream_) == bytes.size()
                             : WriteAll(fd_, bytes);
    return written || Fail(AtomicStep::Write);
}

bool AtomicFileWriter::CloseForBatch() {
    if (inPlace_) return Commit();
    // Closed once: a second call fails without spoiling the rename to come.
    if (committed_ || batched_) {
        errno = EBADF;
        return false;
    }
    if (fd_ < 0) {
        if (failed_ == AtomicStep::None) errno = EBADF;
        return Fail(AtomicStep::Create);
    }
    if (stream_ != nullptr && failed_ == AtomicStep::None) {
        if (failAt_ == AtomicStep::Write) {
            errno = EIO;
            Fail(AtomicStep::Write);
        } else if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0) {
            Fail(AtomicStep::Write);
        }
    }
    // The disk starts on the bytes now; the batch's sync waits for them.
    if (failed_ == AtomicStep::None) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    const int saved = errno;
    const bool closed = stream_ != nullptr ? std::fclose(stream_) == 0 : ::close(fd_) == 0;
    stream_ = nullptr;
    fd_ = -1;
    if (closed) errno = saved;
    if (failed_ == AtomicStep::None && failAt_ == AtomicStep::Close) {
        errno = EIO;
        Fail(AtomicStep::Close);
    }
    if (!closed) Fail(AtomicStep::Close);
    if (failed_ != AtomicStep::None) {
        Discard();
        return false;
    }
    batched_ = true;
    return true;
}

bool AtomicFileWriter::Commit() {
    if (batched_ && !committed_) {
        if (failAt_ == AtomicStep::Rename) {
            errno = EIO;
            Fail(AtomicStep::Rename);
        } else if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
            Fail(AtomicStep::Rename);
        }
        if (failed_ != AtomicStep::None) {
            Discard();
            return false;
        }
        committed_ = true;
        temporary_.clear();
        return true;
    }
    if (committed_ || fd_ < 0) {
        if (failed_ == AtomicStep::None) errno = EBADF;
        return Fail(committed_ ? AtomicStep::Rename : AtomicStep::Create);
    }
    // Each step runs only while all before it succeeded; failAt stands in for
    // a failure of that step.
    const auto step = [this](AtomicStep which, auto action) {
        if (failed_ != AtomicStep::None) return false;
        if (which == failAt_) {
            errno = EIO;
            return Fail(which);
        }
        return action() || Fail(which);
    };
    // A stream's buffered bytes reach the file only here: a full disk shows
    // as a failed flush.
    if (stream_ != nullptr) {
        step(AtomicStep::Write,
             [this] { return std::fflush(stream_) == 0 && std::ferror(stream_) == 0; });
    }
    // Devices and pipes written in place may have nothing to sync (EINVAL).
    step(AtomicStep::Sync,
         [this] { return ::fsync(fd_) == 0 || (inPlace_ && (errno == EINVAL || errno == EROFS)); });
    // Closed whatever happened; a failed close can mean lost data, so it
    // fails the write too.
    const int saved = errno;
    const bool closed = stream_ != nullptr ? std::fclose(stream_) == 0 : ::close(fd_) == 0;
    stream_ = nullptr;
    fd_ = -1;
    if (closed) errno = saved;
    step(AtomicStep::Close, [closed] { return closed; });
    if (inPlace_) {
        if (failed_ != AtomicStep::None) {
            Discard();
            return false;
        }
        committed_ = true;
        temporary_.clear();
        return true;
    }
    step(AtomicStep::Rename, [this] { return ::rename(temporary_.c_str(), target_.c_str()) == 0; });
    if (failed_ != AtomicStep::None) {
        Discard();
        return false;
    }
    committed_ = true;
    temporary_.clear();
    // The rename is durable only once the folder's entry is on disk. A file
    // system that cannot sync folders at all (EINVAL) has nothing to lose.
    return step(AtomicStep::FolderSync, [this] {
        const int dir = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0) return false;
        const bool synced = ::fsync(dir) == 0 || errno == EINVAL;
        const int err = errno;
        ::close(dir);
        errno = err;
        return synced;
    });
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode,
                         AtomicStep failAt) {
    AtomicFileWriter writer(path, mode, failAt);
    return Replace(writer, bytes);
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, AtomicStep failAt) {
    AtomicFileWriter writer(path, failAt);
    return Replace(writer, bytes);
}

std::size_t RemoveStaleTemporaries(const std::string& path) {
    if (path.empty()) return 0;
    const std::string prefix = TemporaryPrefix(path);
    const std::string folder = FolderOf(path);
    const std::string namePrefix = prefix.substr(prefix.find_last_of('/') + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return 0;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = TemporaryOwner(entry->d_name, namePrefix);
        if (owner == 0 || owner == ::getpid()) continue;
        // Only a process that no longer exists cannot come back to commit.
        if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
        stale.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    std::size_t removed = 0;
    const std::string base = folder + "/";
    for (const std::string& name : stale) {
        struct stat info {};
        // Only files: a folder or anything else of that name is not ours.
        if (::lstat((base + name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (::unlink((base + name).c_str()) == 0) ++removed;
    }
    return removed;
}

bool CreateFolders(const std::string& path) {
    auto make = [](const std::string& folder) {
        if (::mkdir(folder.c_str(), 0700) == 0) return true;
        if (errno != EEXIST) return false;
        struct stat info {};
        return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    };
    if (path.empty()) return false;
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        if (!make(path.substr(0, slash))) return false;
    }
    return make(path);
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    // Not blocking at the open: a pipe with no writer would wait for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    // Only a regular file has a whole content: a device could give bytes
    // for ever, a pipe only what someone happens to write.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return false;
    }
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
