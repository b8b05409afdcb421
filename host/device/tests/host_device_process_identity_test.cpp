/*
 * Checks the machine identifier, vendor identifier, process arguments and the mark that keeps a
 * path out of backups. The first three are process-wide settings, so each test puts back what it
 * replaced.
 */
#include "host/device/host_process_identity.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <cstdio>
#include <filesystem>

#include "tests/support/temp_dir.h"

namespace {

TEST(ProcessIdentity, MachineIdentifierIsUnameUnlessReplaced) {
    struct utsname names {};
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(host::MachineIdentifier(), names.machine);
    // The override hides the uname value until it is cleared with nullopt.
    host::SetMachineIdentifierOverride("iPhone14,5");
    EXPECT_EQ(host::MachineIdentifier(), "iPhone14,5");
    host::SetMachineIdentifierOverride(std::nullopt);
    EXPECT_EQ(host::MachineIdentifier(), names.machine);
}

TEST(ProcessIdentity, VendorIdentifierAndArgumentsAreWhatWasSet) {
    const auto savedVendor = host::IdentifierForVendor();
    const auto savedArguments = host::ProcessArguments();
    host::SetIdentifierForVendor(std::nullopt);
    EXPECT_FALSE(host::IdentifierForVendor().has_value());
    host::SetIdentifierForVendor("00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(host::IdentifierForVendor(), "00000000-0000-0000-0000-000000000000");
    host::SetProcessArguments({"Brisel", "_server", "beta"});
    EXPECT_EQ(host::ProcessArguments().size(), 3u);
    host::SetIdentifierForVendor(savedVendor);
    host::SetProcessArguments(savedArguments);
}

TEST(ProcessIdentity, BackupExclusionIsAnAttributeThatReportsFailure) {
    testsupport::TempDir dir;
    const std::string file = (dir.path() / "temp").string();
    // The path is a directory, despite the variable's name, so the mark is tested on a folder.
    std::filesystem::create_directory(file);
    EXPECT_FALSE(host::SetExcludedFromBackup((dir.path() / "missing").string(), true));
    EXPECT_FALSE(host::SetExcludedFromBackup("", true));
    EXPECT_FALSE(host::IsExcludedFromBackup(file));
    // Some file systems hold no extended attributes. GTEST_SKIP returns from the test, so the
    // checks below run only where the mark could be set.
    if (!host::SetExcludedFromBackup(file, true)) {
        GTEST_SKIP() << "the temporary folder's file system refuses extended attributes";
    }
    EXPECT_TRUE(host::IsExcludedFromBackup(file));
    EXPECT_TRUE(host::SetExcludedFromBackup(file, false));
    EXPECT_FALSE(host::IsExcludedFromBackup(file));
    // Clearing a mark that is not there counts as success, so callers need not ask first.
    EXPECT_TRUE(host::SetExcludedFromBackup(file, false));  // already not marked
}

}  // namespace
