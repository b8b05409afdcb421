/*
 * Exercises the system helpers: version comparison, the web address check, the per-object lock and
 * the file operations. The version tests set a known system version on the shared device, and the
 * address tests reset the shared application, as the answer depends on which schemes it can open.
 * The lock is tried both nested on one thread and contended by four. The file tests work on real
 * files inside a temporary folder.
 */
#include "app/shell/system_utilities.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/device/host_application.h"
#include "host/device/host_device.h"
#include "tests/support/temp_dir.h"

namespace brisel {
namespace {

// Pretends the device runs 16.4.1 for one test and puts the real profile back afterwards, as the
// device is shared by the process.
class SystemVersion : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = host::Device::Current().Profile();
        host::DeviceProfile profile = saved_;
        profile.systemVersion = "16.4.1";
        host::Device::Current().SetProfile(profile);
    }
    void TearDown() override { host::Device::Current().SetProfile(saved_); }

private:
    host::DeviceProfile saved_;
};

TEST_F(SystemVersion, ComparesWithTheGivenTextNumerically) {
    // 16.4.1 begins with all of 16.4 and goes on, so it counts as greater and not as equal;
    // missing parts are not filled up with zeros.
    EXPECT_TRUE(SystemUtilities::SYSTEM_VERSION_GREATER_THAN("16.4"));
    EXPECT_FALSE(SystemUtilities::SYSTEM_VERSION_EQUAL_TO("16.4"));
    EXPECT_TRUE(SystemUtilities::SYSTEM_VERSION_GREATER_THAN_OR_EQUAL_TO("16.4"));
    EXPECT_FALSE(SystemUtilities::SYSTEM_VERSION_LESS_THAN_OR_EQUAL_TO("16.4"));
    EXPECT_TRUE(SystemUtilities::SYSTEM_VERSION_EQUAL_TO("16.4.1"));
    EXPECT_TRUE(SystemUtilities::SYSTEM_VERSION_GREATER_THAN_OR_EQUAL_TO("16.4.1"));
    EXPECT_TRUE(SystemUtilities::SYSTEM_VERSION_LESS_THAN_OR_EQUAL_TO("16.4.1"));
    EXPECT_FALSE(SystemUtilities::SYSTEM_VERSION_LESS_THAN("16.4.1"));
    EXPECT_FALSE(SystemUtilities::SYSTEM_VERSION_GREATER_THAN("16.4.1"));
    // 4 is less than 10 by value, though by character "4" comes after "1". The same holds for 16
    // against 9 in the next check.
    EXPECT_TRUE(SystemUtilities::SYSTEM_VERSION_LESS_THAN("16.10"));
    EXPECT_TRUE(SystemUtilities::SYSTEM_VERSION_GREATER_THAN("9"));
}

TEST(NumericCompare, DigitRunsByValueOthersByCharacter) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // A text that is the start of the other is the lesser ("11" before "11.0"), and leading zeros
    // do not count ("16.04" equals "16.4"). The runs of 20 and 21 digits exceed what 64 bits can
    // hold, so they must be compared without converting them to such an integer.
    const Case kCases[] = {
        {"16.10", "16.9", 1},    {"11", "11.0", -1},
        {"16.4", "16.4", 0},     {"16.04", "16.4", 0},
        {"2", "10", -1},         {"1a", "1b", -1},
        {"", "1", -1},           {"99999999999999999999", "100000000000000000000", -1},
        {"17.0 beta", "17.0", 1}};
    for (const Case& c : kCases) {
        EXPECT_EQ(SystemUtilities::NumericCompare(c.a, c.b), c.expected) << c.a << " / " << c.b;
        // Swapping the sides must flip the sign, and a result of 0 stays 0.
        EXPECT_EQ(SystemUtilities::NumericCompare(c.b, c.a), -c.expected) << c.b << " / " << c.a;
    }
}

TEST(IsValidUrl, TheWebAddressTable) {
    // The openable schemes belong to a shared object, so the table starts from its defaults.
    host::Application::Shared().Reset();
    struct Case {
        std::optional<std::string> text;
        bool valid;
    };
    const Case kCases[] = {
        {std::nullopt, false},
        {"", false},
        {"www.example.com", false},  // no scheme
        {"https://example.com", true},
        {"http://example.com", true},
        {"https://example.com/", false},  // the trailing slash starts an empty segment
        {"https://example", false},       // at least one dot or slash segment
        {"https://sub.example.com/some-path/page_2", true},
        {"https://example.com/path?x=1", false},   // kept as the product has it: no query
        {"https://example.com:8443/path", false},  // no port
        {"https://example.com/path#top", false},   // no fragment
        {"https://example.com/a.html", true},
        {"ftp://example.com/file", false},
        {"https://exa mple.com", false},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(SystemUtilities::isValidUrl(c.text), c.valid) << c.text.value_or("(none)");
    }
}

TEST(IsValidUrl, AnAddressTheApplicationCannotOpenIsRefused) {
    host::Application& app = host::Application::Shared();
    app.Reset();
    // With mailto as the sole scheme, a well-formed https address is still refused. The reset
    // below proves that the scheme was the reason and leaves the defaults for later tests.
    app.SetOpenableSchemes({"mailto"});
    EXPECT_FALSE(SystemUtilities::isValidUrl("https://example.com"));
    app.Reset();
    EXPECT_TRUE(SystemUtilities::isValidUrl("https://example.com"));
}

TEST(Synced, NestsOnOneThreadAndExcludesOthersOnTheSameObject) {
    // Its address is the key of the lock; its value plays no part.
    int object = 0;
    int depth = 0;
    // The inner call takes a lock that this thread already holds. A lock that could not be taken
    // twice would hang here.
    SystemUtilities::synced(&object, [&] {
        ++depth;
        SystemUtilities::synced(&object, [&] { ++depth; });
    });
    EXPECT_EQ(depth, 2);

    // fetch_add answers the count before the addition, so anything but 0 means another thread was
    // inside the block at the same time.
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    // A plain long, not an atomic: 4 threads of 2000 rounds reach 8000 dependably just because the
    // lock lets one in at a time.
    long total = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                SystemUtilities::synced(&object, [&] {
                    if (inside.fetch_add(1) != 0) overlaps.fetch_add(1);
                    ++total;
                    inside.fetch_sub(1);
                });
            }
        });
    }
    // The results are read after the joins, when no thread writes them any more.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(total, 8000);
    bool ran = false;
    // With no object to lock on, the block must still run.
    SystemUtilities::synced(nullptr, [&] { ran = true; });
    EXPECT_TRUE(ran);
}

// Creates the missing parent folders first, since a stream does not. The temporary stream closes
// at the end of its statement, so the file is complete when the function returns.
void Touch(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

TEST(FileOperations, SearchIsDepthFirstAndAnswersFilesOnly) {
    testsupport::TempDir dir;
    const std::filesystem::path root = dir.path();
    // A root that does not exist gives no result instead of an error.
    EXPECT_EQ(SystemUtilities::searchFileRecursivelyWithFileName("log.txt", (root / "none")),
              std::nullopt);
    // Folder a is searched to its depth before b, so the deeper file wins over b/log.txt. The
    // folder 0/log.txt must be passed over because it is not a file, and the link a/loop leads
    // back to the root, so following it would go round in circles.
    Touch(root / "a" / "deep" / "log.txt");
    Touch(root / "b" / "log.txt");
    Touch(root / "c.txt");
    std::filesystem::create_directories(root / "0" / "log.txt");  // a folder of that name
    std::filesystem::create_directory_symlink(root, root / "a" / "loop");
    EXPECT_EQ(SystemUtilities::searchFileRecursivelyWithFileName("log.txt", root),
              (root / "a" / "deep" / "log.txt").string());
    EXPECT_EQ(SystemUtilities::searchFileRecursivelyWithFileName("c.txt", root),
              (root / "c.txt").string());
    // The name must match in case.
    EXPECT_EQ(SystemUtilities::searchFileRecursivelyWithFileName("LOG.txt", root), std::nullopt);
    // Folders whose name starts with a dot are searched too.
    Touch(root / ".hidden" / "secret");
    EXPECT_EQ(SystemUtilities::searchFileRecursivelyWithFileName("secret", root),
              (root / ".hidden" / "secret").string());
}

TEST(FileOperations, CreateReplacesAndRemoveTakesFilesAndFolders) {
    testsupport::TempDir dir;
    const std::filesystem::path root = dir.path();
    const std::string file = (root / "debug.txt").string();
    // Unlike Touch, the function does not create the missing parent folder and answers false.
    EXPECT_FALSE(SystemUtilities::createFileWithPath((root / "missing" / "x.txt").string(), "a"));
    ASSERT_TRUE(SystemUtilities::createFileWithPath(file, "first"));
    // The second text replaces the first instead of being appended, and its accented letter must
    // come back unchanged.
    ASSERT_TRUE(SystemUtilities::createFileWithPath(file, "séconde"));
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "séconde");
    EXPECT_TRUE(SystemUtilities::removeFileWithFilePath(file));
    EXPECT_FALSE(std::filesystem::exists(file));
    // Nothing is left to remove, which counts as a failure.
    EXPECT_FALSE(SystemUtilities::removeFileWithFilePath(file));
    // The folder holds another folder with a file, so the removal has to take the whole tree.
    Touch(root / "folder" / "inner" / "f");
    EXPECT_TRUE(SystemUtilities::removeFileWithFilePath((root / "folder").string()));
    EXPECT_FALSE(std::filesystem::exists(root / "folder"));
}

}  // namespace
}  // namespace brisel
