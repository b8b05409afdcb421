#include "host/fonts/host_user_temp_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace host {

namespace {

bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

}  // namespace

std::optional<std::string> UserTemporaryFolderIn(const std::string& base) {
    if (base.empty() || base.front() != '/') return std::nullopt;
    std::string folder = base;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder != "/") folder += '/';
    folder += "quenmar-" + std::to_string(::geteuid());
    if (::mkdir(folder.c_str(), 0700) == 0) {
        // The process's mask may have narrowed the owner's own bits.
        if (::chmod(folder.c_str(), 0700) != 0) return std::nullopt;
    } else if (errno != EEXIST) {
        return std::nullopt;
    }
    if (!IsPrivateFolder(folder)) return std::nullopt;
    return folder + "/";
}

std::optional<std::string> UserTemporaryFolder() {
    const char* tmpdir = std::getenv("TMPDIR");
    return UserTemporaryFolderIn(tmpdir != nullptr && tmpdir[0] == '/' ? tmpdir : "/tmp");
}

}  // namespace host
