#pragma once
// Test support: the shared file system fixture with the folder "/data" in
// it. Files directly under "/" are avoided on purpose.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/storage/ufs/ufs.h"
#include "engine/storage/ufs/ufs_vfs.h"
#include "tests/support/ufs_fixture.h"

namespace iocache_test {

class UfsFixture : public testsupport::UfsFixture {
protected:
    void SetUp() override {
        testsupport::UfsFixture::SetUp();
        std::filesystem::create_directories(data_dir() / "data");
    }

    // Writes a platform file behind the unified path "/data/<name>".
    void Put(const std::string& name, const std::string& content) {
        std::ofstream out(data_dir() / "data" / name, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
};

}  // namespace iocache_test
