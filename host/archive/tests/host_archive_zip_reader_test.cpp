#include "host/archive/host_zip_reader.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/le_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct ZipItem {
    std::string name;
    std::string content;
    unsigned long unixMode = 0100644;  // S_IFREG | 0644
};

// Writes an archive with minizip's writer, entries "made by" Unix so their
// modes (links included) are recorded.
void WriteZip(const std::string& path, const std::vector<ZipItem>& items) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const ZipItem& item : items) {
        zip_fileinfo info{};
        info.external_fa = item.unixMode << 16;
        ASSERT_EQ(
            zipOpenNewFileInZip4_64(zip, item.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                    Z_DEFAULT_STRATEGY, nullptr, 0, 3 << 8, 0, 0),
            ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, item.content.data(),
                                      static_cast<unsigned>(item.content.size())),
                  ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A stored (uncompressed) one-entry archive assembled from the format's
// layout: local header, data, central directory record, end record.
std::vector<std::uint8_t> StoredZip(const std::string& name, const std::string& content) {
    const auto crc = static_cast<std::uint32_t>(crc32(
        0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
    const auto size = static_cast<std::uint32_t>(content.size());
    const auto nameLength = static_cast<std::uint32_t>(name.size());
    testsupport::LeBytes z;
    z.u32(0x04034b50);  // local file header
    z.u16(10);          // version needed
    z.u16(0);           // flags
    z.u16(0);           // stored
    z.u16(0);           // time
    z.u16(0x21);        // date
    z.u32(crc);
    z.u32(size);
    z.u32(size);
    z.u16(nameLength);
    z.u16(0);
    z.text(name.c_str());
    z.text(content.c_str());
    const auto centralOffset = static_cast<std::uint32_t>(z.b.size());
    z.u32(0x02014b50);  // central directory header
    z.u16(0x031e);      // made by Unix, 3.0
    z.u16(10);
    z.u16(0);
    z.u16(0);
    z.u16(0);
    z.u16(0x21);
    z.u32(crc);
    z.u32(size);
    z.u32(size);
    z.u16(nameLength);
    z.u16(0);  // extra
    z.u16(0);  // comment
    z.u16(0);  // disk
    z.u16(0);  // internal attributes
    z.u32(0100644u << 16);
    z.u32(0);  // local header offset
    z.text(name.c_str());
    const auto centralSize = static_cast<std::uint32_t>(z.b.size()) - centralOffset;
    z.u32(0x06054b50);  // end of central directory
    z.u16(0);
    z.u16(0);
    z.u16(1);
    z.u16(1);
    z.u32(centralSize);
    z.u32(centralOffset);
    z.u16(0);
    return z.b;
}

class ZipReader : public ::testing::Test {
protected:
    std::string Zip() const { return (dir_.path() / "in.zip").string(); }
    std::string Out() const { return (dir_.path() / "out").string(); }
    testsupport::TempDir dir_;
};

TEST_F(ZipReader, UnpacksFilesAndFoldersOverwritingOldFiles) {
    WriteZip(Zip(), {{"Q1.GMP", "zones"}, {"MBM/", ""}, {"MBM/world/base.mbm", "tiles"}});
    fs::create_directories(Out());
    std::ofstream(fs::path(Out()) / "Q1.GMP") << "old";
    ASSERT_EQ(host::UnzipArchive(Zip(), Out()), host::ZipStatus::Ok);
    EXPECT_EQ(Read(fs::path(Out()) / "Q1.GMP"), "zones");
    EXPECT_EQ(Read(fs::path(Out()) / "MBM/world/base.mbm"), "tiles");

    host::ZipOptions keep;
    keep.overwrite = false;
    EXPECT_EQ(host::UnzipArchive(Zip(), Out(), keep), host::ZipStatus::Exists);
}

TEST_F(ZipReader, ReadsAnArchiveAssembledFromTheLayout) {
    const auto bytes = StoredZip("version.txt", "20231231\n");
    std::ofstream(Zip(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    ASSERT_EQ(host::UnzipArchive(Zip(), Out()), host::ZipStatus::Ok);
    EXPECT_EQ(Read(fs::path(Out()) / "version.txt"), "20231231\n");

    // One altered content byte fails the CRC and leaves no file.
    auto altered = bytes;
    altered[30 + 11] ^= 0x01;
    std::ofstream(Zip(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(altered.data()), static_cast<long>(altered.size()));
    EXPECT_EQ(host::UnzipArchive(Zip(), (dir_.path() / "bad").string()),
              host::ZipStatus::Malformed);
    EXPECT_FALSE(fs::exists(dir_.path() / "bad" / "version.txt"));
}

TEST_F(ZipReader, RefusesArchivesThatReachOutsideTheFolder) {
    struct Case {
        ZipItem evil;
    };
    const Case kCases[] = {
        {{"/tmp/escaped", "x"}},
        {{"../escaped", "x"}},
        {{"a/../../escaped", "x"}},
        {{"a\\..\\escaped", "x"}},
        {{"link", "/etc", 0120777}},  // a symbolic link entry
        {{"./", ""}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.evil.name);
        fs::remove_all(Out());
        fs::remove(Zip());
        WriteZip(Zip(), {{"first.txt", "ok"}, c.evil});
        EXPECT_EQ(host::UnzipArchive(Zip(), Out()), host::ZipStatus::UnsafeEntry);
        // Checked whole before anything is written.
        EXPECT_FALSE(fs::exists(fs::path(Out()) / "first.txt"));
        EXPECT_FALSE(fs::exists(dir_.path() / "escaped"));
    }
}

TEST_F(ZipReader, NeverWritesThroughALinkInTheFolder) {
    const fs::path outside = dir_.path() / "outside";
    fs::create_directories(outside);
    fs::create_directories(Out());
    fs::create_directory_symlink(outside, fs::path(Out()) / "sub");
    WriteZip(Zip(), {{"sub/file", "x"}});
    EXPECT_EQ(host::UnzipArchive(Zip(), Out()), host::ZipStatus::UnsafeEntry);
    EXPECT_FALSE(fs::exists(outside / "file"));

    // A link at a file's own name is replaced, not followed.
    fs::create_symlink(outside / "target", fs::path(Out()) / "file");
    WriteZip(Zip(), {{"file", "inside"}});
    EXPECT_EQ(host::UnzipArchive(Zip(), Out()), host::ZipStatus::Ok);
    EXPECT_FALSE(fs::exists(outside / "target"));
    EXPECT_FALSE(fs::is_symlink(fs::path(Out()) / "file"));
    EXPECT_EQ(Read(fs::path(Out()) / "file"), "inside");
}

// The files are put in place together at the end, with the same result as
// one by one: a later entry sees every earlier file, and a failing entry
// leaves the files before it unpacked, and no temporary behind.
TEST_F(ZipReader, LaterEntriesSeeTheEarlierFilesInPlace) {
    struct Case {
        const char* what;
        std::vector<ZipItem> items;
        bool overwrite;
        host::ZipStatus status;
        std::vector<std::pair<std::string, std::string>> files;
    };
    const Case kCases[] = {
        {"the last of two entries of one name wins",
         {{"a.txt", "first"}, {"b.txt", "b"}, {"a.txt", "second"}},
         true,
         host::ZipStatus::Ok,
         {{"a.txt", "second"}, {"b.txt", "b"}}},
        {"without overwriting, the second entry of a name finds the first",
         {{"a.txt", "first"}, {"a.txt", "second"}},
         false,
         host::ZipStatus::Exists,
         {{"a.txt", "first"}}},
        {"a folder entry where a file was unpacked",
         {{"one", "1"}, {"d", "file"}, {"d/", ""}},
         true,
         host::ZipStatus::WriteFailed,
         {{"one", "1"}, {"d", "file"}}},
        {"a file inside what was unpacked as a file",
         {{"one", "1"}, {"d", "file"}, {"d/inner", "x"}},
         true,
         host::ZipStatus::WriteFailed,
         {{"one", "1"}, {"d", "file"}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Out());
        fs::remove(Zip());
        WriteZip(Zip(), c.items);
        host::ZipOptions options;
        options.overwrite = c.overwrite;
        EXPECT_EQ(host::UnzipArchive(Zip(), Out(), options), c.status);
        std::size_t count = 0;
        for (const auto& entry : fs::recursive_directory_iterator(Out())) {
            if (entry.is_regular_file()) ++count;
        }
        EXPECT_EQ(count, c.files.size()) << "no temporaries left";
        for (const auto& [name, content] : c.files) {
            EXPECT_EQ(Read(fs::path(Out()) / name), content) << name;
        }
    }
}

// Bytes that deflate cannot shrink much, different for each seed.
std::string Noise(std::size_t size, std::uint32_t seed) {
    std::string out(size, '\0');
    for (char& c : out) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 24);
    }
    return out;
}

// A process that dies in the middle of an archive (here: the file-size
// limit kills it while it writes an entry that is too big) leaves no file
// under its name that is not whole: the files placed before it are the
// archive's, the one being written and those after it are not there. The
// next unpacking completes the folder.
TEST_F(ZipReader, AProcessKilledWhileUnpackingLeavesOnlyWholeFilesUnderTheirNames) {
    constexpr std::size_t kLimit = 128 * 1024;
    const std::string one = Noise(64 * 1024, 1), two = Noise(64 * 1024, 2);
    const std::string big = Noise(4 * kLimit, 3), three = Noise(64 * 1024, 4);
    // The second "again.bin" meets the first while it is pending, so the
    // files before it are placed first; the process dies writing it.
    WriteZip(Zip(), {{"one.bin", one},
                     {"again.bin", "first"},
                     {"two.bin", two},
                     {"again.bin", big},
                     {"three.bin", three}});
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit size{kLimit, kLimit}, core{0, 0};
        setrlimit(RLIMIT_CORE, &core);
        std::signal(SIGXFSZ, SIG_DFL);
        setrlimit(RLIMIT_FSIZE, &size);
        (void)host::UnzipArchive(Zip(), Out());
        _exit(3);  // not reached: the big entry ends the process
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);

    const std::map<std::string, std::string> placed = {
        {"one.bin", one}, {"again.bin", "first"}, {"two.bin", two}};
    std::size_t named = 0;
    for (const auto& entry : fs::directory_iterator(Out())) {
        const std::string name = entry.path().filename().string();
        if (name.front() == '.') continue;  // a temporary: no reader takes it
        ++named;
        ASSERT_EQ(placed.count(name), 1u) << name << " is there before it was whole";
        EXPECT_EQ(Read(entry.path()), placed.at(name)) << name;
    }
    EXPECT_EQ(named, placed.size());

    ASSERT_EQ(host::UnzipArchive(Zip(), Out()), host::ZipStatus::Ok);
    EXPECT_EQ(Read(fs::path(Out()) / "one.bin"), one);
    EXPECT_EQ(Read(fs::path(Out()) / "again.bin"), big);
    EXPECT_EQ(Read(fs::path(Out()) / "two.bin"), two);
    EXPECT_EQ(Read(fs::path(Out()) / "three.bin"), three);
}

TEST_F(ZipReader, RefusesMissingBrokenAndOversizedArchives) {
    EXPECT_EQ(host::UnzipArchive(Zip(), Out()), host::ZipStatus::OpenFailed);
    std::ofstream(Zip()) << "PK not really";
    EXPECT_EQ(host::UnzipArchive(Zip(), Out()), host::ZipStatus::OpenFailed);

    WriteZip(Zip(), {{"big", std::string(4096, 'a')}});
    host::ZipOptions small;
    small.maxTotalBytes = 1000;
    EXPECT_EQ(host::UnzipArchive(Zip(), Out(), small), host::ZipStatus::TooLarge);
    EXPECT_FALSE(fs::exists(fs::path(Out()) / "big"));
}

TEST(ZipEntryName, AcceptsOnlyPlainRelativeNames) {
    EXPECT_TRUE(host::IsSafeZipEntryName("a"));
    EXPECT_TRUE(host::IsSafeZipEntryName("a/b.c"));
    EXPECT_TRUE(host::IsSafeZipEntryName("..a/b.."));
    for (const char* bad : {"", "/a", "a//b", "a/./b", "a/..", "..", "a\\b"}) {
        EXPECT_FALSE(host::IsSafeZipEntryName(bad)) << bad;
    }
    EXPECT_FALSE(host::IsSafeZipEntryName(std::string("a\0b", 3)));
}

}  // namespace
