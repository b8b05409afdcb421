#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "tests/support/temp_dir.h"

namespace testsupport {

// The unified file system powered up with its default mounts ("/" and "/usr"
// over fresh temporary folders, "/tmp" and "/mnt" in memory) around every
// test, and everything unmounted and powered down again after it.
class UfsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs before the file system goes: close what is still open on it.
    virtual void BeforeUnmount() {}

    // The platform folder behind "/".
    const std::filesystem::path& data_dir() const { return data_->path(); }

private:
    std::unique_ptr<TempDir> data_;
    std::unique_ptr<TempDir> private_;
};

}  // namespace testsupport
