// The archive writers of OrvArchiver replace an archive whole: whatever goes
// wrong while writing, an archive already under the name stays as it was.

#include "engine/foundation/zip/orv_archiver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/foundation/zip/tests/zip_test_support.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"

namespace {

using Orvane::OrvArchiver;

using ziptest::U;

// Bytes that deflate cannot shrink much, so the archive really is large.
std::string Noise(size_t size) {
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFFu);
    return bytes;
}

// Starts each test with an archive at out/chart.zip and a source file at in/chart.bin. The tests
// then let a writer fail and compare the archive with the bytes kept in `old`.
class ZipArchiverWrite : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(dir / "in");
        ziptest::WriteAll(dir / "in" / "chart.bin", content);
        const std::string small = "an archive the user already had";
        ASSERT_TRUE(
            OrvArchiver::ZipMemoryContentToFile(U(archive), small.data(), uint32_t(small.size())));
        // Read back from disk, because later checks compare archive bytes and not the text packed
        // inside.
        old = ziptest::ReadAll(archive);
    }

    // The old archive byte for byte, and nothing else beside it.
    void ExpectOldArchiveAlone() const {
        EXPECT_EQ(ziptest::ReadAll(archive), old);
        std::vector<std::string> names;
        // The source file lives in in/, so out/ holds only the archive and a second name can only
        // be a leftover.
        for (const auto& e : std::filesystem::directory_iterator(dir / "out"))
            names.push_back(e.path().filename());
        EXPECT_EQ(names, std::vector<std::string>{"chart.zip"}) << "a temporary was left behind";
    }

    // One way to write the archive. The name just labels a failing check, and `write` passes on
    // the archiver's own answer.
    struct Writer {
        const char* name;
        std::function<bool(ZipArchiverWrite&)> write;
    };
    // All three pack the same content and aim at the same out/chart.zip, so one set of checks
    // serves them all.
    static std::vector<Writer> Writers() {
        return {
            {"memory content",
             [](ZipArchiverWrite& t) {
                 return OrvArchiver::ZipMemoryContentToFile(U(t.archive), t.content.data(),
                                                            uint32_t(t.content.size()));
             }},
            {"file list",
             [](ZipArchiverWrite& t) {
                 return OrvArchiver::ZipArchive(U(t.archive), {U(t.dir / "in" / "chart.bin")});
             }},
            {"entry in a folder",
             [](ZipArchiverWrite& t) {
                 UNI::String entry("chart.bin");
                 // Relative to the folder in/, so it leads to the same file as `archive`.
                 UNI::String name("../out/chart.zip");
                 UNI::String folder(((t.dir / "in").string() + "/").c_str());
                 return OrvArchiver::ZipArchive(entry, name, folder);
             }},
        };
    }

    testsupport::TempDir dir;
    // Members are initialised in the order they are declared, so `dir` has to stand before
    // `archive`, whose initialiser creates out/. This runs before SetUp, which writes the first
    // archive there.
    std::filesystem::path archive = [this] {
        std::filesystem::create_directory(dir / "out");
        return dir / "out" / "chart.zip";
    }();
    std::string content = Noise(256 * 1024);
    std::string old;
};

TEST_F(ZipArchiverWrite, FullDisk_KeepsTheOldArchiveByteForByte) {
    for (const Writer& writer : Writers()) {
        SCOPED_TRACE(writer.name);
        // Room for the entry's first blocks but not for the whole archive:
        // the entry data, the central directory or the close fails.
        for (uint64_t limit :
             {uint64_t{0}, uint64_t{100}, uint64_t{64 * 1024}, uint64_t{content.size()}}) {
            SCOPED_TRACE(limit);
            // The outcome tells a run ended by a signal from one that returned an answer, so a
            // crash at the limit does not pass for a reported failure.
            const auto outcome =
                testsupport::RunWithFileSizeLimit(limit, [&] { return writer.write(*this); });
            ASSERT_TRUE(outcome.exited) << "signal " << outcome.signal;
            EXPECT_FALSE(outcome.answer) << "a full disk reported as success";
            ExpectOldArchiveAlone();
        }
        // Without a limit the same writer succeeds, so the failures above come from the limit. The
        // size check shows that even the largest one, 262,144 bytes, had no room for the whole
        // archive.
        ASSERT_TRUE(writer.write(*this));
        EXPECT_GT(ziptest::ReadAll(archive).size(), content.size());
        // Puts the old archive back, so that the next writer starts from the same state.
        ziptest::WriteAll(archive, old);
    }
}

TEST_F(ZipArchiverWrite, ADeviceThatRefusesEveryByte_IsNeitherReportedWrittenNorReplaced) {
    // The archive's name is a private node with the full device's numbers.
    std::filesystem::remove(archive);
    std::string why;
    // The user running the test may not be able to make a device node; the test is then skipped
    // with the reason.
    if (!testsupport::MakeFullDeviceNode(archive.string(), &why)) GTEST_SKIP() << why;
    for (const Writer& writer : Writers()) {
        SCOPED_TRACE(writer.name);
        EXPECT_FALSE(writer.write(*this)) << "a refused write reported as success";
        // A writer that renames a finished temporary over the name would leave an ordinary file
        // here.
        EXPECT_EQ(testsupport::KindOf(archive.string()), "device") << "the node was replaced";
    }
    // ExpectOldArchiveAlone does not fit, because the old archive was removed to make room for the
    // node.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir / "out"))
        names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"chart.zip"}) << "a temporary was left behind";
}

TEST_F(ZipArchiverWrite, FailedEntry_KeepsTheOldArchive) {
    // chart.bin exists and comes first, so one good entry must not be enough to replace the
    // archive.
    EXPECT_FALSE(OrvArchiver::ZipArchive(
        U(archive), {U(dir / "in" / "chart.bin"), U(dir / "in" / "gone.bin")}));
    ExpectOldArchiveAlone();
    UNI::String entry("gone.bin");
    UNI::String name("../out/chart.zip");
    UNI::String folder(((dir / "in").string() + "/").c_str());
    EXPECT_FALSE(OrvArchiver::ZipArchive(entry, name, folder));
    ExpectOldArchiveAlone();
}

}  // namespace
