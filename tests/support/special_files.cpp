/*
 * Makes the special kinds of file a test may need at a path (device nodes, a pipe, a bound socket)
 * and names the kind of what a path holds. Both device makers go through one helper and differ
 * only in the minor number, and the helper also proves that the new node opens. Failures are told
 * through return values, with the text of errno where a reason is asked for.
 */
#include "tests/support/special_files.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace testsupport {

namespace {

// why may be null. A node that was made but does not open is removed again, so a false leaves no
// new node at path.
bool MakeNode(const std::string& path, unsigned minor, std::string* why) {
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0) {
        if (why != nullptr)
            *why = std::string("cannot make a device node: ") + std::strerror(errno);
        return false;
    }
    // A node on a file system mounted nodev exists but cannot be opened.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        // The reason is read before unlink, which may change errno.
        if (why != nullptr)
            *why = std::string("device nodes cannot be opened here: ") + std::strerror(errno);
        ::unlink(path.c_str());
        return false;
    }
    ::close(fd);
    return true;
}

}  // namespace

bool MakeFullDeviceNode(const std::string& path, std::string* why) {
    return MakeNode(path, 7, why);
}

bool MakeNullDeviceNode(const std::string& path, std::string* why) {
    return MakeNode(path, 3, why);
}

bool MakeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

int MakeListeningSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path has to hold the closing zero too, so a path of exactly its size is refused: with
    // Linux's 108 bytes, 107 is the longest.
    if (path.size() >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // bind creates the file at path and fails when something is already there.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 1) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string KindOf(const std::string& path) {
    struct stat info {};
    // Any failure of lstat reads as "missing", not just an absent name; a dangling link is still a
    // "link".
    if (::lstat(path.c_str(), &info) != 0) return "missing";
    if (S_ISREG(info.st_mode)) return "file";
    if (S_ISDIR(info.st_mode)) return "folder";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "device";
    if (S_ISFIFO(info.st_mode)) return "fifo";
    if (S_ISSOCK(info.st_mode)) return "socket";
    if (S_ISLNK(info.st_mode)) return "link";
    return "other";
}

}  // namespace testsupport
