// Interoperability with independent ZIP implementations: Info-ZIP's unzip
// and zip programs and Python's zipfile module, run with fixed argument
// vectors on archives and folders made here at test time.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/zip/orv_archiver.h"
#include "engine/foundation/zip/t_zip.h"
#include "engine/foundation/zip/tests/zip_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using Orvane::OrvArchiver;

// Lists an archive as "name|size|crc|Y-M-D h:m:s" lines after testzip()
// found no bad entry; exit 3 when it did.
constexpr const char* kPythonList = R"PY(
import sys, zipfile
pwd = sys.argv[2].encode() if len(sys.argv) > 2 else None
with zipfile.ZipFile(sys.argv[1]) as z:
    if pwd:
        z.setpassword(pwd)
    bad = z.testzip()
    if bad is not None:
        print("BAD", bad)
        sys.exit(3)
    for i in z.infolist():
        z.read(i)
        d = i.date_time
        print("%s|%d|%08x|%04d-%02d-%02d %02d:%02d:%02d" % ((i.filename, i.file_size, i.CRC) + tuple(d)))
)PY";

// Writes the files of a table into an archive with Python's zipfile.
constexpr const char* kPythonWrite = R"PY(
import sys, zipfile
out = sys.argv[1]
with zipfile.ZipFile(out, "w") as z:
    z.writestr(zipfile.ZipInfo("docs/"), b"")
    z.writestr("docs/readme.txt", b"read me\n" * 50, compress_type=zipfile.ZIP_DEFLATED)
    z.writestr("stored.bin", bytes(range(256)) * 20, compress_type=zipfile.ZIP_STORED)
    z.writestr("empty.txt", b"", compress_type=zipfile.ZIP_DEFLATED)
    z.writestr("h\u00e4fen/\u00f8resund.txt", "Str\u00f8m".encode("utf-8"), compress_type=zipfile.ZIP_DEFLATED)
)PY";

class ZipInterop : public ::testing::Test {
protected:
    void SetUp() override {
        m_haveUnzip = ziptest::HaveTool("unzip");
        m_havePython = ziptest::HaveTool("python3");
        m_haveZip = ziptest::HaveTool("zip");
    }

    std::map<std::string, std::string> PythonListing(const std::string& archive,
                                                     const char* password = nullptr) {
        std::vector<std::string> argv = {"python3", "-c", kPythonList, archive};
        if (password) argv.emplace_back(password);
        const ziptest::RunResult r = ziptest::Run(argv, m_dir.path());
        EXPECT_EQ(r.status, 0) << r.output;
        std::map<std::string, std::string> listing;
        size_t at = 0;
        while (at < r.output.size()) {
            const size_t end = r.output.find('\n', at);
            const std::string line = r.output.substr(at, end - at);
            at = end == std::string::npos ? r.output.size() : end + 1;
            const size_t bar = line.find('|');
            if (bar != std::string::npos) listing[line.substr(0, bar)] = line.substr(bar + 1);
        }
        return listing;
    }

    static std::string Expected(const std::string& data, const std::string& when) {
        char crc[16];
        std::snprintf(crc, sizeof crc, "%08x", ziptest::Crc(data));
        return std::to_string(data.size()) + "|" + crc + "|" + when;
    }

    static std::string LocalText(time_t t) {
        struct tm fields {};
        ::localtime_r(&t, &fields);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &fields);
        return text;
    }

    testsupport::TempDir m_dir;
    bool m_haveUnzip = false;
    bool m_havePython = false;
    bool m_haveZip = false;
};

std::string Mixed(size_t n, uint32_t seed) {
    std::string s;
    s.reserve(n);
    uint32_t x = seed;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1664525u + 1013904223u;
        s += (i / 4096) % 3 == 0 ? static_cast<char>(x >> 24)
                                 : static_cast<char>("navigation "[i % 11]);
    }
    return s;
}

TEST_F(ZipInterop, OurArchives_PassUnzipAndPython) {
    if (!m_haveUnzip || !m_havePython) GTEST_SKIP() << "unzip or python3 missing";
    // MS-DOS times are local: the tools must read back our local calendar.
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    ::tzset();
    const std::filesystem::path in = m_dir / "in";
    std::filesystem::create_directories(in);
    struct File {
        std::string name;
        std::string data;
    };
    const File kFiles[] = {
        {"chart.dat", Mixed(1u << 20, 7)},
        {"empty.txt", ""},
        {"tiles.zip", Mixed(50000, 9)},
        {"\xC3\xB8resund-\xE6\xB8\xAF.txt", "Fahrwasser"},
    };
    const time_t when = 1700000004;
    for (const File& f : kFiles) {
        ziptest::WriteAll(in / f.name, f.data);
        struct utimbuf t {};
        t.actime = when;
        t.modtime = when;
        ::utime((in / f.name).string().c_str(), &t);
    }

    // One archive on a seekable file, one through a pipe (data descriptors).
    const std::string seekable = (m_dir / "seekable.zip").string();
    const std::string streamed = (m_dir / "streamed.zip").string();
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    FILE* sink = ::fdopen(fds[1], "wb");
    // The pipe is drained on its own thread while the archive grows.
    std::string piped;
    std::thread drain([&piped, fd = fds[0]] {
        char chunk[65536];
        for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;)
            piped.append(chunk, static_cast<size_t>(n));
    });
    TZip a(nullptr);
    TZip b(nullptr);
    ASSERT_EQ(a.Create(const_cast<char*>(seekable.c_str()), 0, ZIPFLAGS_PATH), ZIPRES_SUCCESS);
    ASSERT_EQ(b.Create(sink, 0, ZIPFLAGS_HANDLE), ZIPRES_SUCCESS);
    for (TZip* z : {&a, &b}) {
        for (const File& f : kFiles) {
            EXPECT_EQ(z->Add(f.name.c_str(), (in / f.name).string().c_str(), 0, ZIPFLAGS_PATH),
                      ZIPRES_SUCCESS);
        }
        EXPECT_EQ(z->Add("folder", nullptr, 0, ZIPFLAGS_FOLDER), ZIPRES_SUCCESS);
    }
    EXPECT_EQ(a.Close(), ZIPRES_SUCCESS);
    EXPECT_EQ(b.Close(), ZIPRES_SUCCESS);
    std::fclose(sink);
    drain.join();
    ::close(fds[0]);
    ziptest::WriteAll(streamed, piped);

    for (const std::string& archive : {seekable, streamed}) {
        const ziptest::RunResult t = ziptest::Run({"unzip", "-t", "-q", archive}, m_dir.path());
        EXPECT_EQ(t.status, 0) << archive << "\n" << t.output;
        const auto listing = PythonListing(archive);
        ASSERT_EQ(listing.size(), std::size(kFiles) + 1) << archive;
        for (const File& f : kFiles) {
            ASSERT_TRUE(listing.count(f.name)) << f.name;
            EXPECT_EQ(listing.at(f.name), Expected(f.data, LocalText(when)))
                << archive << " " << f.name;
        }
        EXPECT_TRUE(listing.count("folder/"));
    }
    ::unsetenv("TZ");
    ::tzset();
}

TEST_F(ZipInterop, EncipheredArchive_OpensWithThePasswordElsewhere) {
    if (!m_haveUnzip || !m_havePython) GTEST_SKIP() << "unzip or python3 missing";
    const std::string path = (m_dir / "secret.zip").string();
    const std::string deflated = Mixed(30000, 3);
    const std::string stored = "stored secret";
    TZip z("pw");
    ASSERT_EQ(z.Create(const_cast<char*>(path.c_str()), 0, ZIPFLAGS_PATH), ZIPRES_SUCCESS);
    ASSERT_EQ(
        z.Add("d.txt", deflated.data(), static_cast<uint32_t>(deflated.size()), ZIPFLAGS_MEMORY),
        ZIPRES_SUCCESS);
    ASSERT_EQ(z.Add("s.zip", stored.data(), static_cast<uint32_t>(stored.size()), ZIPFLAGS_MEMORY),
              ZIPRES_SUCCESS);
    ASSERT_EQ(z.Close(), ZIPRES_SUCCESS);

    const ziptest::RunResult t =
        ziptest::Run({"unzip", "-t", "-q", "-P", "pw", path}, m_dir.path());
    EXPECT_EQ(t.status, 0) << t.output;
    const auto listing = PythonListing(path, "pw");
    ASSERT_EQ(listing.size(), 2u);
    EXPECT_EQ(listing.at("d.txt").substr(0, 15), Expected(deflated, "").substr(0, 15));
    EXPECT_EQ(listing.at("s.zip").substr(0, 12), Expected(stored, "").substr(0, 12));
}

TEST_F(ZipInterop, PythonArchive_UnpacksThroughTheArchiver) {
    if (!m_havePython) GTEST_SKIP() << "python3 missing";
    const std::string path = (m_dir / "py.zip").string();
    const ziptest::RunResult w = ziptest::Run({"python3", "-c", kPythonWrite, path}, m_dir.path());
    ASSERT_EQ(w.status, 0) << w.output;

    const std::filesystem::path out = m_dir / "out";
    std::vector<UNI::String> names;
    ASSERT_TRUE(
        OrvArchiver::UnzipArchive(UNI::String(path), UNI::String(out.string() + "/"), names));
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(ziptest::ReadAll(out / "docs" / "readme.txt"), [] {
        std::string s;
        for (int i = 0; i < 50; ++i) s += "read me\n";
        return s;
    }());
    std::string bytes;
    for (int r = 0; r < 20; ++r) {
        for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    }
    EXPECT_EQ(ziptest::ReadAll(out / "stored.bin"), bytes);
    EXPECT_TRUE(std::filesystem::exists(out / "empty.txt"));
    EXPECT_EQ(std::filesystem::file_size(out / "empty.txt"), 0u);
    EXPECT_EQ(ziptest::ReadAll(out /
                               "h\xC3\xA4"
                               "fen" /
                               "\xC3\xB8resund.txt"),
              "Str\xC3\xB8m");
    EXPECT_EQ(std::string(names[3].cString()),
              "h\xC3\xA4"
              "fen/\xC3\xB8resund.txt");
}

TEST_F(ZipInterop, InfoZipArchive_UnpacksWithItsTimes) {
    if (!m_haveZip) GTEST_SKIP() << "zip missing";
    const std::filesystem::path src = m_dir / "src";
    std::filesystem::create_directories(src / "nested" / "deeper");
    const std::string big = Mixed(300000, 11);
    ziptest::WriteAll(src / "nested" / "big.bin", big);
    ziptest::WriteAll(src / "nested" / "deeper" / "note.txt", "note");
    ziptest::WriteAll(src / "empty", "");
    struct utimbuf t {};
    t.actime = 1650000000;
    t.modtime = 1650000001;
    ::utime((src / "nested" / "big.bin").string().c_str(), &t);

    const std::string archive = (m_dir / "info.zip").string();
    const ziptest::RunResult z =
        ziptest::Run({"zip", "-q", "-r", archive, "nested", "empty"}, m_dir.path(), src);
    ASSERT_EQ(z.status, 0) << z.output;

    const std::filesystem::path out = m_dir / "out";
    std::vector<UNI::String> names;
    ASSERT_TRUE(
        OrvArchiver::UnzipArchive(UNI::String(archive), UNI::String(out.string() + "/"), names));
    std::vector<std::string> listed;
    for (const UNI::String& n : names) listed.emplace_back(n.cString());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed,
              (std::vector<std::string>{"empty", "nested/big.bin", "nested/deeper/note.txt"}));
    EXPECT_EQ(ziptest::ReadAll(out / "nested" / "big.bin"), big);
    EXPECT_EQ(ziptest::ReadAll(out / "nested" / "deeper" / "note.txt"), "note");
    struct stat info {};
    ASSERT_EQ(::stat((out / "nested" / "big.bin").string().c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime, 1650000001);  // from the extended time stamp, to the second
}

}  // namespace
