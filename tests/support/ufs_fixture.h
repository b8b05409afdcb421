#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "tests/support/temp_dir.h"

namespace testsupport {

// Unmounts every mount of the unified file system, newest first, so that
// nothing is unmounted from under another mount; a mount that refuses is
// retried in a later round (at most 20).
void UnmountAll();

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
