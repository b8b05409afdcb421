/*
 * Checks OrvArchiver from the outside. Archives are assembled in memory from RawEntry values, so
 * that single fields such as a CRC-32 or a declared size can be set to something untrue, and are
 * then handed to the archiver as a file or as a byte buffer. The tests judge a run by its return
 * value, by the list of names handed back and by what is found on disk afterwards. Packing is
 * checked the other way round, by parsing the central directory of the written archive or by
 * unpacking it again. Tests that touch the disk work in a temporary folder of their own.
 */
#include "engine/foundation/zip/orv_archiver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/foundation/zip/t_unzip.h"
#include "engine/foundation/zip/tests/zip_test_support.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"

namespace {

using Orvane::OrvArchiver;
using ziptest::BuildArchive;
using ziptest::Deflated;
using ziptest::RawArchive;
using ziptest::RawEntry;
using ziptest::Stored;

using ziptest::U;

// Ends the path with a slash, the form in which these tests pass a target folder: dir / "out" has
// none of its own.
UNI::String Folder(const std::filesystem::path& p) { return UNI::String(p.string() + "/"); }

// Copies the names into std::string so that a whole list, order included, can be compared with one
// EXPECT_EQ.
std::vector<std::string> Strings(const std::vector<UNI::String>& names) {
    std::vector<std::string> out;
    for (const UNI::String& n : names) out.emplace_back(n.cString());
    return out;
}

// Every regular file below `root`, relative to it.
std::vector<std::string> FilesBelow(const std::filesystem::path& root) {
    std::vector<std::string> out;
    // The iterator does not enter folders that are symbolic links, while is_regular_file() follows
    // a link, so a link to a file counts as a file. Pipes, sockets and folders are left out. A
    // root that does not exist throws.
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (e.is_regular_file()) out.push_back(std::filesystem::relative(e.path(), root).string());
    }
    // Directory order is unspecified, so only the sorted list can be compared with a fixed one.
    std::sort(out.begin(), out.end());
    return out;
}

// A folder in a zip archive is an entry without data whose name ends in a slash. Callers pass that
// slash themselves, as in "sub/".
RawEntry FolderEntry(const std::string& name) {
    RawEntry e = Stored(name, "");
    // The high half is the Unix mode 040755, a directory, and the low byte is the DOS directory
    // bit 0x10, so both readings mark the entry as a folder.
    e.externalAttributes = 0x41ED0010u;
    return e;
}

TEST(ZipArchiver, UnzipArchive_ExtractsFilesFoldersAndListsTheFiles) {
    testsupport::TempDir dir;
    RawArchive a;
    // The entries cover both storage methods, one folder with an entry of its own, and two
    // folders, "dot" and "win", that appear only inside a file's name and so have to be made on
    // the way.
    a.entries = {FolderEntry("sub/"),
                 Deflated("sub/data.xml", "<x/>"),
                 Stored("sub/data.bin", "BIN"),
                 Stored("top.txt", "top"),
                 Stored("dot/.profile", "export A=1"),
                 Stored("win\\path.txt", "w")};
    ziptest::WriteAll(dir / "pack.zip", BuildArchive(a));
    const std::filesystem::path out = dir / "out";
    std::filesystem::create_directory(out);
    ziptest::WriteAll(out / "top.txt", "old content");  // replaced

    // The list is replaced and not extended, so "stale" must be gone afterwards.
    std::vector<UNI::String> names = {UNI::String("stale")};
    ASSERT_TRUE(OrvArchiver::UnzipArchive(U(dir / "pack.zip"), Folder(out), names));
    // Files are listed in archive order, without the folder entry "sub/". The last name keeps its
    // backslash as stored, although on disk the backslash separates folder and file and gives
    // win/path.txt.
    EXPECT_EQ(Strings(names), (std::vector<std::string>{"sub/data.xml", "sub/data.bin", "top.txt",
                                                        "dot/.profile", "win\\path.txt"}));
    EXPECT_EQ(ziptest::ReadAll(out / "sub" / "data.xml"), "<x/>");
    EXPECT_EQ(ziptest::ReadAll(out / "sub" / "data.bin"), "BIN");
    EXPECT_EQ(ziptest::ReadAll(out / "top.txt"), "top");
    // A name that starts with its only "." is a file, not a folder.
    EXPECT_EQ(ziptest::ReadAll(out / "dot" / ".profile"), "export A=1");
    EXPECT_EQ(ziptest::ReadAll(out / "win" / "path.txt"), "w");
    EXPECT_EQ(FilesBelow(out),
              (std::vector<std::string>{"dot/.profile", "sub/data.bin", "sub/data.xml", "top.txt",
                                        "win/path.txt"}));
    // The form without a list, run over a folder that already holds the files of the first run.
    EXPECT_TRUE(OrvArchiver::UnzipArchive(U(dir / "pack.zip"), Folder(out)));
}

TEST(ZipArchiver, UnzipArchive_FileFormTakesOnlyTheZipExtension) {
    testsupport::TempDir dir;
    RawArchive a;
    a.entries = {Stored("f.txt", "f")};
    const std::string bytes = BuildArchive(a);
    // All three names hold the same sound archive, so a refusal can come only from the name: the
    // extension has to be a lower-case ".zip" at the very end.
    for (const char* name : {"pack.ZIP", "pack", "pack.zip.bak"}) {
        ziptest::WriteAll(dir / name, bytes);
        std::vector<UNI::String> names = {UNI::String("kept")};
        EXPECT_FALSE(OrvArchiver::UnzipArchive(U(dir / name), Folder(dir.path()), names)) << name;
        // A refusal over the name leaves the caller's list as it was, whereas a run that gets as
        // far as the entries replaces it.
        EXPECT_EQ(Strings(names), std::vector<std::string>{"kept"}) << name;
    }
    std::vector<UNI::String> names;
    EXPECT_FALSE(OrvArchiver::UnzipArchive(U(dir / "missing.zip"), Folder(dir.path()), names));
    // The memory form takes any bytes that hold an archive.
    EXPECT_TRUE(OrvArchiver::UnzipArchive(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                          Folder(dir / "m"), names));
    EXPECT_EQ(Strings(names), std::vector<std::string>{"f.txt"});
    EXPECT_FALSE(OrvArchiver::UnzipArchive("not a zip", 9, Folder(dir / "m")));
}

TEST(ZipArchiver, Unzip_RefusesEntriesThatLeaveTheTargetFolder) {
    // The names climb out with either kind of slash, some after first going down, or start at a
    // root or a drive. "sub/.." does not climb out but names the target folder itself, and is
    // refused as well.
    const char* const kHostile[] = {
        "../evil.txt",           "..\\evil.txt",  "sub/../../evil.txt",
        "sub\\..\\..\\evil.txt", "/tmp/evil.txt", "\\evil.txt",
        "C:\\evil.txt",          "C:evil.txt",    "sub/..",
    };
    for (const char* hostile : kHostile) {
        testsupport::TempDir dir;
        // Two levels down, so that a climb such as "sub/../../evil.txt" would land in a/ and still
        // be seen by the search of the temporary folder.
        const std::filesystem::path out = dir / "a" / "b";
        std::filesystem::create_directories(out);
        RawArchive a;
        // The first entry shows that extraction begins normally, the last that it does not go on
        // after the refused name.
        a.entries = {Stored("first.txt", "ok"), Stored(hostile, "pwned"),
                     Stored("last.txt", "never")};
        const std::string bytes = BuildArchive(a);
        ziptest::WriteAll(dir / "h.zip", bytes);

        std::vector<UNI::String> names;
        EXPECT_FALSE(OrvArchiver::UnzipArchive(U(dir / "h.zip"), Folder(out), names)) << hostile;
        // Names gathered before the failure are handed back, so the list tells which files were
        // written.
        EXPECT_EQ(Strings(names), std::vector<std::string>{"first.txt"}) << hostile;
        EXPECT_FALSE(OrvArchiver::UnzipArchive(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                               Folder(out), names))
            << hostile;
        // Nothing but the first entry was written anywhere below the temporary folder.
        EXPECT_EQ(FilesBelow(dir.path()), (std::vector<std::string>{"a/b/first.txt", "h.zip"}))
            << hostile;
    }
    // The absolute name lies outside the temporary folder and has to be looked for separately. The
    // check relies on no such file having been there before.
    EXPECT_FALSE(std::filesystem::exists("/tmp/evil.txt"));
}

TEST(ZipArchiver, Unzip_StopsAtTheFirstEntryThatFailsAndRemovesItsTemporary) {
    testsupport::TempDir dir;
    RawEntry bad = Deflated("bad.txt", std::string(4000, 'b'));
    // The data itself inflates without trouble. That the checksum is wrong can be known only once
    // all 4000 bytes have been produced, so this fails late in the entry.
    bad.crc = 1;
    RawArchive a;
    a.entries = {Stored("good.txt", "good"), bad, Stored("after.txt", "after")};
    const std::string bytes = BuildArchive(a);
    ziptest::WriteAll(dir / "p.zip", bytes);
    const std::filesystem::path out = dir / "out";

    std::vector<UNI::String> names;
    EXPECT_FALSE(OrvArchiver::UnzipArchive(U(dir / "p.zip"), Folder(out), names));
    EXPECT_EQ(Strings(names), std::vector<std::string>{"good.txt"});
    // A partly written bad.txt would show up here under whatever name it had, so this covers the
    // temporary too.
    EXPECT_EQ(FilesBelow(out), std::vector<std::string>{"good.txt"});

    // Clears the first run's result, so that good.txt has to come from the memory form this time.
    std::filesystem::remove_all(out);
    EXPECT_FALSE(OrvArchiver::UnzipArchive(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                           Folder(out), names));
    EXPECT_EQ(Strings(names), std::vector<std::string>{"good.txt"});
    EXPECT_EQ(FilesBelow(out), std::vector<std::string>{"good.txt"});
}

TEST(ZipArchiver, Unzip_FailsWhenAFileCannotBeMovedIntoPlace) {
    testsupport::TempDir dir;
    RawArchive a;
    a.entries = {Stored("taken", "data"), Stored("next.txt", "n")};
    ziptest::WriteAll(dir / "p.zip", BuildArchive(a));
    const std::filesystem::path out = dir / "out";
    // A folder holds the name, and the name the file layer would set it
    // aside under is taken too.
    std::filesystem::create_directories(out / "taken" / "inside");
    ziptest::WriteAll(out / "takentmp", "blocks the move");

    std::vector<UNI::String> names;
    EXPECT_FALSE(OrvArchiver::UnzipArchive(U(dir / "p.zip"), Folder(out), names));
    // The entry that could not be put in place is not listed, and as it is the first one the list
    // stays empty.
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(std::filesystem::exists(out / "taken.tmp"));
    EXPECT_FALSE(std::filesystem::exists(out / "next.txt"));
}

TEST(ZipArchiver, Unzip_NeverReplacesAPipeOrASocketUnderAnEntrysName) {
    testsupport::TempDir dir;
    const std::filesystem::path out = dir / "out";
    std::filesystem::create_directories(out);
    ASSERT_TRUE(testsupport::MakeFifo((out / "pipe").string()));
    // The socket stays open until the loop is over. A negative descriptor means it could not be
    // set up, and the loop would then prove nothing.
    const int listening = testsupport::MakeListeningSocket((out / "socket").string());
    ASSERT_GE(listening, 0);
    for (const char* name : {"pipe", "socket"}) {
        SCOPED_TRACE(name);
        RawArchive a;
        a.entries = {Stored(name, "data")};
        ziptest::WriteAll(dir / "p.zip", BuildArchive(a));
        EXPECT_FALSE(OrvArchiver::UnzipArchive(U(dir / "p.zip"), Folder(out)));
        // One side has to be a std::string for the text to be compared; two plain char pointers
        // would be compared by address.
        EXPECT_EQ(testsupport::KindOf((out / name).string()),
                  name == std::string("pipe") ? "fifo" : "socket");
    }
    ::close(listening);
    // FilesBelow counts regular files only, so the pipe and the socket do not appear and any hit
    // is a leftover.
    EXPECT_TRUE(FilesBelow(out).empty()) << "no temporary is left behind";
}

TEST(ZipArchiver, Unzip_EntryNamedLikeATemporaryKeepsItsOwnContent) {
    testsupport::TempDir dir;
    RawArchive a;
    // "data.tmp" and ".data.xml.tmp" are names that a temporary for data.xml might well take. One
    // comes before data.xml and one after it, so a clash in either order would show as lost
    // content or a missing file.
    a.entries = {Stored("data.tmp", "mine"), Deflated("data.xml", "<x/>"),
                 Stored(".data.xml.tmp", "hidden")};
    ziptest::WriteAll(dir / "p.zip", BuildArchive(a));
    const std::filesystem::path out = dir / "out";

    std::vector<UNI::String> names;
    ASSERT_TRUE(OrvArchiver::UnzipArchive(U(dir / "p.zip"), Folder(out), names));
    EXPECT_EQ(Strings(names), (std::vector<std::string>{"data.tmp", "data.xml", ".data.xml.tmp"}));
    EXPECT_EQ(ziptest::ReadAll(out / "data.tmp"), "mine");
    EXPECT_EQ(ziptest::ReadAll(out / "data.xml"), "<x/>");
    EXPECT_EQ(ziptest::ReadAll(out / ".data.xml.tmp"), "hidden");
    EXPECT_EQ(FilesBelow(out), (std::vector<std::string>{".data.xml.tmp", "data.tmp", "data.xml"}));
}

TEST(ZipArchiver, Unzip_ReplacesALinkInsteadOfWritingThroughIt) {
    testsupport::TempDir dir;
    ziptest::WriteAll(dir / "outside.txt", "untouched");
    const std::filesystem::path out = dir / "out";
    std::filesystem::create_directories(out / "real");
    std::filesystem::create_symlink(dir / "outside.txt", out / "file.txt");
    // "linked" leads to the temporary folder itself, so the entry linked/outside.txt further down
    // would reach the same outside.txt that file.txt points at.
    std::filesystem::create_directory_symlink(dir.path(), out / "linked");
    RawArchive a;
    a.entries = {Stored("file.txt", "archived")};
    ziptest::WriteAll(dir / "p.zip", BuildArchive(a));

    ASSERT_TRUE(OrvArchiver::UnzipArchive(U(dir / "p.zip"), Folder(out)));
    EXPECT_EQ(ziptest::ReadAll(dir / "outside.txt"), "untouched");
    // is_symlink() looks at the name itself and does not follow it, so this proves that the link
    // is gone and not just that the content fits.
    EXPECT_FALSE(std::filesystem::is_symlink(out / "file.txt"));
    EXPECT_EQ(ziptest::ReadAll(out / "file.txt"), "archived");

    // A folder of the entry's own path that is a link is refused.
    RawArchive b;
    b.entries = {Stored("linked/outside.txt", "pwned")};
    ziptest::WriteAll(dir / "q.zip", BuildArchive(b));
    EXPECT_FALSE(OrvArchiver::UnzipArchive(U(dir / "q.zip"), Folder(out)));
    EXPECT_EQ(ziptest::ReadAll(dir / "outside.txt"), "untouched");
}

TEST(ZipArchiver, Unzip_AppliesEntryTimesToFilesAndFolders) {
    testsupport::TempDir dir;
    RawArchive a;
    RawEntry folder = FolderEntry("when/");
    // An extra field "UT" with 5 bytes of data: flag 1 for a modification time, then the time in
    // 32 bits, lowest byte first, so 00 E1 F5 05 is 0x05F5E100. The length 9 is given because the
    // bytes include zeros, at which a plain literal would end.
    folder.localExtra = std::string("UT\x05\x00\x01\x00\xE1\xF5\x05", 9);  // 100000000
    RawEntry file = Stored("when/f.txt", "f");
    file.localExtra = std::string("UT\x05\x00\x01\x00\xC2\xEB\x0B", 9);  // 200000000
    a.entries = {folder, file};
    const std::string bytes = BuildArchive(a);
    ASSERT_TRUE(OrvArchiver::UnzipArchive(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                          Folder(dir.path())));
    struct stat info {};
    ASSERT_EQ(::stat((dir / "when" / "f.txt").string().c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime, 200000000);
    ASSERT_EQ(::stat((dir / "when").string().c_str(), &info), 0);
    // Creating f.txt changes the time of the folder it goes into. The folder's time therefore has
    // to be set, or set again, after the files inside it, and not just when its entry is met.
    EXPECT_EQ(info.st_mtime, 100000000);
}

TEST(ZipArchiver, EmptyArchive_GivesTheDocumentedResults) {
    testsupport::TempDir dir;
    const std::string bytes = BuildArchive(RawArchive());
    ziptest::WriteAll(dir / "e.zip", bytes);
    std::vector<UNI::String> names;
    // Nothing to extract counts as success, while listing an archive without entries and reading
    // its content both count as failure.
    EXPECT_TRUE(OrvArchiver::UnzipArchive(U(dir / "e.zip"), Folder(dir / "o"), names));
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(
        OrvArchiver::GetFileList(bytes.data(), static_cast<uint32_t>(bytes.size()), names));
    std::vector<char> content;
    EXPECT_FALSE(OrvArchiver::UnzipFileContentToMemory(U(dir / "e.zip"), content));
}

TEST(ZipArchiver, GetFileList_AppendsEveryNameInArchiveOrder) {
    RawArchive a;
    a.entries = {FolderEntry("z/"), Stored("z/b.txt", "b"), Stored("a.txt", "a")};
    const std::string bytes = BuildArchive(a);
    std::vector<UNI::String> names = {UNI::String("before")};
    ASSERT_TRUE(OrvArchiver::GetFileList(bytes.data(), static_cast<uint32_t>(bytes.size()), names));
    // Unlike UnzipArchive, this call keeps what the list already holds, and it reports folder
    // entries such as "z/" too. The order is that of the archive, not alphabetical.
    EXPECT_EQ(Strings(names), (std::vector<std::string>{"before", "z/", "z/b.txt", "a.txt"}));
    EXPECT_FALSE(OrvArchiver::GetFileList("junk", 4, names));
}

TEST(ZipArchiver, ZipArchive_PacksFilesUnderTheirLastComponent) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir / "in" / "deep");
    ziptest::WriteAll(dir / "in" / "README", "read me");
    ziptest::WriteAll(dir / "in" / "deep" / "track.gpx", std::string(10000, 'g'));
    ziptest::WriteAll(dir / "in" / "inner.zip", "PK-ish");
    const std::vector<UNI::String> files = {U(dir / "in" / "README"),
                                            U(dir / "in" / "deep" / "track.gpx"),
                                            U(dir / "in" / "inner.zip")};
    ASSERT_TRUE(OrvArchiver::ZipArchive(U(dir / "out.zip"), files));
    const std::string bytes = ziptest::ReadAll(dir / "out.zip");
    const auto records = ziptest::ParseCentral(bytes);
    ASSERT_EQ(records.size(), 3u);
    // In the list form a name without an extension gets a trailing dot. The form that takes entry,
    // archive and folder leaves it as "README", as checked further down.
    EXPECT_EQ(records[0].name, "README.");
    EXPECT_EQ(records[1].name, "track.gpx");
    // Method 8 is deflate and 0 is stored: the track is compressed, the file that is already a
    // .zip is not.
    EXPECT_EQ(records[1].method, 8);
    EXPECT_EQ(records[2].method, 0);
    for (const auto& r : records) EXPECT_EQ(r.flags & 1, 0);  // never enciphered

    // A missing file stops packing, and no partial archive is left.
    const std::vector<UNI::String> withMissing = {
        U(dir / "in" / "README"), U(dir / "in" / "gone.txt"), U(dir / "in" / "inner.zip")};
    EXPECT_FALSE(OrvArchiver::ZipArchive(U(dir / "part.zip"), withMissing));
    EXPECT_FALSE(std::filesystem::exists(dir / "part.zip"));
    // An empty list still gives an archive. Its 22 bytes are the end of central directory record
    // on its own.
    EXPECT_TRUE(OrvArchiver::ZipArchive(U(dir / "none.zip"), {}));
    EXPECT_EQ(std::filesystem::file_size(dir / "none.zip"), 22u);
    // Missing parent folders are not created for the archive.
    EXPECT_FALSE(OrvArchiver::ZipArchive(U(dir / "no" / "such" / "x.zip"), files));

    // Named variables, so that the checks after the call can see entry and archive unchanged. Both
    // names are relative to the folder, hence in/README and in/single.zip.
    UNI::String entry("README");
    UNI::String archive("single.zip");
    UNI::String folder = Folder(dir / "in");
    ASSERT_TRUE(OrvArchiver::ZipArchive(entry, archive, folder));
    EXPECT_EQ(entry, "README");
    EXPECT_EQ(archive, "single.zip");
    const auto single = ziptest::ParseCentral(ziptest::ReadAll(dir / "in" / "single.zip"));
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].name, "README");
    UNI::String missing("missing");
    EXPECT_FALSE(OrvArchiver::ZipArchive(missing, archive, folder));
}

TEST(ZipArchiver, MemoryContent_RoundTripsThroughAOneEntryArchive) {
    testsupport::TempDir dir;
    // The zero byte at the end belongs to the content, so treating the text as a C string anywhere
    // on the way would lose it.
    const std::string text = std::string("{\"model\": \"route\", \"points\": [1,2,3]}") + '\0';
    ASSERT_TRUE(OrvArchiver::ZipMemoryContentToFile(U(dir / "route.zip"), text.data(),
                                                    static_cast<uint32_t>(text.size())));
    const auto records = ziptest::ParseCentral(ziptest::ReadAll(dir / "route.zip"));
    ASSERT_EQ(records.size(), 1u);
    // The entry is named after the archive without its extension: route.zip gives "route".
    EXPECT_EQ(records[0].name, "route");
    // What the vector held before has to be dropped, not extended.
    std::vector<char> back = {'x'};
    ASSERT_TRUE(OrvArchiver::UnzipFileContentToMemory(U(dir / "route.zip"), back));
    EXPECT_EQ(std::string(back.begin(), back.end()), text);

    const std::string big(3u << 20, 'B');  // several growth steps
    ASSERT_TRUE(OrvArchiver::ZipMemoryContentToFile(U(dir / "big.zip"), big.data(),
                                                    static_cast<uint32_t>(big.size())));
    ASSERT_TRUE(OrvArchiver::UnzipFileContentToMemory(U(dir / "big.zip"), back));
    EXPECT_EQ(std::string(back.begin(), back.end()), big);
}

TEST(ZipArchiver, UnzipFileContentToMemory_NeedsExactlyOneSoundEntry) {
    testsupport::TempDir dir;
    RawArchive two;
    two.entries = {Stored("a", "a"), Stored("b", "b")};
    ziptest::WriteAll(dir / "two.zip", BuildArchive(two));
    RawArchive empty;
    // One entry of length zero is a success with an empty result, in contrast to an archive that
    // has no entry at all.
    empty.entries = {Stored("e", "")};
    ziptest::WriteAll(dir / "empty.zip", BuildArchive(empty));
    RawArchive damaged;
    RawEntry bad = Deflated("d", std::string(1000, 'd'));
    bad.crc = 99;
    damaged.entries = {bad};
    ziptest::WriteAll(dir / "damaged.zip", BuildArchive(damaged));

    std::vector<char> out;
    EXPECT_FALSE(OrvArchiver::UnzipFileContentToMemory(U(dir / "two.zip"), out));
    EXPECT_TRUE(OrvArchiver::UnzipFileContentToMemory(U(dir / "empty.zip"), out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(OrvArchiver::UnzipFileContentToMemory(U(dir / "damaged.zip"), out));
    EXPECT_FALSE(OrvArchiver::UnzipFileContentToMemory(U(dir / "missing.zip"), out));
}

TEST(ZipArchiver, UnzipFileContentToMemory_NeverAllocatesADeclaredSize) {
    testsupport::TempDir dir;
    // A tiny archive whose one entry claims almost 4 GiB.
    RawArchive a;
    RawEntry liar = Deflated("liar", "tiny");
    // This is 16 below 4 GiB and not 0xFFFFFFFF, the marker that refers a reader to a Zip64 field,
    // so it counts as an ordinary size.
    liar.uncompressedSize = 0xFFFFFFF0;
    a.entries = {liar};
    const std::string bytes = BuildArchive(a);
    ASSERT_LT(bytes.size(), 200u);
    ziptest::WriteAll(dir / "liar.zip", bytes);
    std::vector<char> out;
    EXPECT_FALSE(OrvArchiver::UnzipFileContentToMemory(U(dir / "liar.zip"), out));
    // capacity() and not size(), because memory taken before the failure would still show there
    // after the vector was emptied.
    EXPECT_LE(out.capacity(), 64u * 1024u);

    RawArchive stored;
    RawEntry storedLiar = Stored("liar", "tiny");
    storedLiar.uncompressedSize = 0xFFFFFFF0;
    // Stored data has equal sizes, so both make the same claim, and the compressed size now
    // reaches far past the end of the archive.
    storedLiar.compressedSize = 0xFFFFFFF0;
    stored.entries = {storedLiar};
    ziptest::WriteAll(dir / "stored.zip", BuildArchive(stored));
    EXPECT_FALSE(OrvArchiver::UnzipFileContentToMemory(U(dir / "stored.zip"), out));
    EXPECT_LE(out.capacity(), 64u * 1024u);
}

}  // namespace
