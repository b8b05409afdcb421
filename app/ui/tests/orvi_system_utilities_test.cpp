/*
 * Checks the small system helpers one behaviour at a time: version comparison, launch arguments,
 * device names, folders, backup marking and the network activity indicator. The first tests run
 * pure functions over tables of inputs. The later ones touch state shared by the whole process,
 * such as the stored arguments, the machine identifier and the shared application. They put that
 * state back or reset it, so that the order of the tests does not matter.
 */
#include "app/ui/orvi_system_utilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "host/bundle/host_app_home.h"
#include "host/device/host_application.h"
#include "host/device/host_process_identity.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "tests/support/temp_dir.h"

namespace {

using brisel::CompareVersionStrings;
using Text = std::optional<std::string>;

TEST(CompareVersionStrings, OrdersVersionsAndBuildLabels) {
    struct Case {
        Text a;
        Text b;
        std::int64_t expected;
    };
    // Parts compare as numbers, so 3.10 beats 3.9 and 1.02 equals 1.2. A build label sorts before
    // the bare version: 3.2 b4, then 3.2 b12, then 3.2. A missing version sorts before a present
    // one, and two missing ones are equal. The 23-digit pair would overflow a 64-bit integer, yet
    // must still differ in its last part.
    const Case kCases[] = {
        {"3.10", "3.9", 1},
        {"3.9", "3.10", -1},
        {"  3.2\n", "3.2", 0},
        {"3.2 b4", "3.2 b12", -1},
        {"3.2 b4", "3.2", -1},
        {"3.2", "3.2 b4", 1},
        {"3.2 b4", "3.2 b4", 0},
        {std::nullopt, "1.0", -1},
        {"1.0", std::nullopt, 1},
        {std::nullopt, std::nullopt, 0},
        {"10.2", "16.5", -1},
        {"2.3.1", "2.3", 1},
        {"1.02", "1.2", 0},
        {"99999999999999999999999.1", "99999999999999999999999.2", -1},
        {"", "1", -1},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(CompareVersionStrings(c.a, c.b), c.expected)
            << (c.a ? *c.a : "nil") << " vs " << (c.b ? *c.b : "nil");
    }
}

TEST(SystemVersionNumber, SumsComponentsWithTheFractionBelowOne) {
    struct Case {
        const char* version;
        float expected;
    };
    // The minor part counts tenths and the third part hundredths: 16.1.2 is 16 + 0.1 + 0.02 =
    // 16.12. Ten tenths would turn 16.10 into 17, so the fraction stops at 0.99. Text without a
    // number gives 0.
    const Case kCases[] = {
        {"16.1.2", 16.12f}, {"16.10", 16.99f},  {"16", 16.0f}, {"17.0", 17.0f},
        {"15.4", 15.4f},    {"16.9.9", 16.99f}, {"", 0.0f},    {"x.y", 0.0f},
    };
    for (const Case& c : kCases) {
        EXPECT_NEAR(brisel::SystemVersionNumberFromText(c.version), c.expected, 1e-4f) << c.version;
        // A two-digit minor version never reaches the next whole number.
        EXPECT_LT(brisel::SystemVersionNumberFromText(c.version),
                  std::floor(brisel::SystemVersionNumberFromText(c.version)) + 1.0f);
    }
}

TEST(LaunchArgumentValue, FindsTheValueAfterAKey) {
    struct Case {
        Text key;
        std::vector<std::string> arguments;
        Text expected;
    };
    // An empty text means that the key was found but has no value, because it is the last argument
    // or another underscore word follows it. No result at all means that the key is absent,
    // missing or written without its underscore.
    const Case kCases[] = {
        {"_server", {"program", "_server", "beta"}, "beta"},
        {"_server", {"program", "_server", "_verbose"}, ""},
        {"_server", {"program", "_server"}, ""},
        {"server", {"program", "server", "beta"}, std::nullopt},
        {std::nullopt, {"program", "_server", "beta"}, std::nullopt},
        {"_server", {"program"}, std::nullopt},
        {"_server", {"program", "_other", "x"}, std::nullopt},
        // The program path itself is never taken for the key.
        {"_server", {"_server", "beta"}, std::nullopt},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(brisel::LaunchArgumentValueIn(c.key, c.arguments), c.expected);
    }
}

TEST(LaunchArgumentValue, ReadsTheProcessArgumentsMainStored) {
    // The arguments belong to the process, so they are saved here and restored below. EXPECT_EQ
    // does not leave the test on failure, so the restore still runs.
    const auto saved = host::ProcessArguments();
    host::SetProcessArguments({"Brisel", "_server", "alpha"});
    EXPECT_EQ(brisel::LaunchArgumentValue(std::string("_server")), Text("alpha"));
    host::SetProcessArguments(saved);
}

TEST(DeviceModelName, NamesKnownMachinesAndFlagsTheRest) {
    EXPECT_EQ(brisel::DeviceModelNameFor("iPhone14,5"), "iPhone 13");
    EXPECT_EQ(brisel::DeviceModelNameFor("iPhone3,3"), "iPhone 4_verizon");
    EXPECT_EQ(brisel::DeviceModelNameFor("iPad12,1"), "iPad 9th Gen (WiFi))");
    EXPECT_EQ(brisel::DeviceModelNameFor("iPhone99,1"), "PLATFORM_UNKNOWN");
    EXPECT_EQ(brisel::DeviceModelNameFor("x86_64"), "SIMULATOR_64b");
    EXPECT_EQ(brisel::DeviceModelNameFor("i386"), "SIMULATOR");
    EXPECT_EQ(brisel::DeviceModelNameFor(""), "PLATFORM_UNKNOWN");

    // The override replaces the machine's own identifier for the call without an argument.
    // Clearing it afterwards keeps it out of later tests.
    host::SetMachineIdentifierOverride("iPad8,4");
    EXPECT_EQ(brisel::DeviceModelName(), "iPad Pro 11 inch (1TB, WiFi+Cellular)");
    host::SetMachineIdentifierOverride(std::nullopt);
}

TEST(SystemFolders, MakesApplicationSupportAndReadsFreeSpace) {
    testsupport::TempDir dir;
    const host::AppHome home((dir.path() / "home").string());
    // Asked for before CreateLayout runs, so the call cannot count on that layout being in place.
    const auto support = brisel::ApplicationSupportDirectory(home);
    ASSERT_TRUE(support.has_value());
    EXPECT_TRUE(std::filesystem::is_directory(*support));
    ASSERT_TRUE(home.CreateLayout());
    EXPECT_GT(brisel::FreeDiskSpace(home), 0.0f);

    // A file where the folder belongs cannot be replaced by one.
    const host::AppHome blocked((dir.path() / "blocked").string());
    // The parent folder has to exist, because fopen creates a file but no folders.
    std::filesystem::create_directories(blocked.library());
    {
        std::FILE* f = std::fopen(blocked.applicationSupport().c_str(), "w");
        std::fclose(f);
    }
    EXPECT_FALSE(brisel::ApplicationSupportDirectory(blocked).has_value());
    // A home that does not exist reports -1, which cannot be confused with a full disk's 0.
    EXPECT_EQ(brisel::FreeDiskSpace(host::AppHome((dir.path() / "missing").string())), -1.0f);
}

TEST(ExcludeFromBackup, MarksAFileAndRefusesNoPathOrAMissingFile) {
    testsupport::TempDir dir;
    const std::string file = (dir.path() / "Q1.GMP").string();
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        std::fclose(f);
    }
    // Both refusals are checked ahead of the possible skip, so they are tested even where extended
    // attributes are not supported.
    EXPECT_FALSE(brisel::ExcludeFromBackup(std::nullopt));
    EXPECT_FALSE(brisel::ExcludeFromBackup((dir.path() / "absent").string()));
    if (!brisel::ExcludeFromBackup(file)) {
        GTEST_SKIP() << "the temporary folder's file system refuses extended attributes";
    }
    EXPECT_TRUE(host::IsExcludedFromBackup(file));
}

class NetworkActivityIndicator : public ::testing::Test {
protected:
    // The application object is shared, so a visible indicator could carry over from an earlier
    // test.
    void SetUp() override { host::Application::Shared().SetNetworkActivityIndicatorVisible(false); }
    // Runs the queued main-queue work before reading, so that a change posted there is counted.
    bool Visible() {
        host::main_queue::runUntilIdle();
        return host::Application::Shared().NetworkActivityIndicatorVisible();
    }
    host::ScopedVirtualClock clock_;
    // Only the addresses of these two matter: they tell one requester from another.
    int first_ = 0;
    int second_ = 0;
};

// The first requester stands at 2 on and 1 off, so one is left. The second then holds the
// indicator while the first drops to zero, and the last off hides it.
TEST_F(NetworkActivityIndicator, StaysOnWhileAnyRequesterHasMoreOnThanOff) {
    brisel::SetNetworkActivityIndicatorGlobal(true, &first_);
    brisel::SetNetworkActivityIndicatorGlobal(true, &first_);
    brisel::SetNetworkActivityIndicatorGlobal(false, &first_);
    EXPECT_TRUE(Visible());
    brisel::SetNetworkActivityIndicatorGlobal(true, &second_);
    brisel::SetNetworkActivityIndicatorGlobal(false, &first_);
    EXPECT_TRUE(Visible());
    brisel::SetNetworkActivityIndicatorGlobal(false, &second_);
    EXPECT_FALSE(Visible());
}

TEST_F(NetworkActivityIndicator, OffFromAStrangerHidesWhenNobodyIsActive) {
    // Shown directly on the application, so no requester is counted as active when the off
    // arrives.
    host::Application::Shared().SetNetworkActivityIndicatorVisible(true);
    brisel::SetNetworkActivityIndicatorGlobal(false, &second_);
    EXPECT_FALSE(Visible());
    // An on without a requester has nobody to be counted for and leaves the indicator hidden.
    brisel::SetNetworkActivityIndicatorGlobal(true, nullptr);
    EXPECT_FALSE(Visible());
}

}  // namespace
