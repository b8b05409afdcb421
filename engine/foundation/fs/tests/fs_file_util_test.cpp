#include "engine/foundation/fs/file_util.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using Velmarsh::FileSystem::FileStatus;
using Velmarsh::FileSystem::FileUtil;
namespace fs = std::filesystem;

// A block device, made in dir when allowed, else one of /dev; empty when the
// machine has none.
fs::path AnyBlockDevice(const testsupport::TempDir& dir) {
    const fs::path made = dir / "block";
    if (::mknod(made.c_str(), S_IFBLK | 0600, makedev(7, 0)) == 0) return made;
    fs::path found;
    if (DIR* folder = ::opendir("/dev")) {
        while (const dirent* entry = ::readdir(folder)) {
            const fs::path candidate = fs::path("/dev") / entry->d_name;
            struct stat info {};
            if (::lstat(candidate.c_str(), &info) == 0 && S_ISBLK(info.st_mode)) {
                found = candidate;
                break;
            }
        }
        ::closedir(folder);
    }
    return found;
}

TEST(FsFileUtil, Attributes_SpecialFilesAreNeitherFilesNorFolders) {
    testsupport::TempDir dir;
    // A socket's kind (0xC000) holds the bits of both a file and a folder.
    const std::string socketPath = (dir / "socket").string();
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);

    std::vector<fs::path> special = {socketPath, dir / "fifo", "/dev/null"};
    // A block device's kind (0x6000) holds a folder's bit.
    if (const fs::path block = AnyBlockDevice(dir); !block.empty()) special.push_back(block);
    for (const fs::path& path : special) {
        EXPECT_EQ(FileUtil::getFileAttributes(UNI::String(path.string())).flags &
                      ~uint32_t{FileStatus::ReadOnly},
                  uint32_t{FileStatus::Exists})
            << path;
    }
    ::close(sock);
}

}  // namespace
