#pragma once
// Test support for the public file interface and its drivers: the shared
// file system fixture with helpers that write, read and size files through
// the unified paths.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/storage/ufs/ufs.h"
#include "engine/storage/ufs/ufs_vfs.h"
#include "tests/support/ufs_fixture.h"

namespace ufs_vfs_test {

class UfsFixture : public testsupport::UfsFixture {
protected:
    static int32_t write_file(const char* path, const std::string& content) {
        int32_t fd = UFS_open(path, UFS_O_WRITE | UFS_O_CREAT | UFS_O_TRUNC);
        if (fd < 0) return fd;
        int32_t written =
            content.empty() ? 0
                            : UFS_write(fd, content.data(), static_cast<uint32_t>(content.size()));
        UFS_close(fd);
        return written < 0 ? written : 0;
    }

    // The file's whole content; "<error N>" when it cannot be read.
    static std::string read_file(const char* path) {
        int32_t fd = UFS_open(path, UFS_O_READ | UFS_O_NOLOCK);
        if (fd < 0) return "<error " + std::to_string(fd) + ">";
        std::string content;
        char buffer[4096];
        int32_t got;
        while ((got = UFS_read(fd, buffer, sizeof(buffer))) > 0)
            content.append(buffer, static_cast<size_t>(got));
        UFS_close(fd);
        return got < 0 ? "<error " + std::to_string(got) + ">" : content;
    }

    static uint64_t size_of(const char* path) {
        ufs_stat_info info{};
        return UFS_stat(path, &info) == 0 ? info.size : ~0ull;
    }
};

}  // namespace ufs_vfs_test
