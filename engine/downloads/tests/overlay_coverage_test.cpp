/*
 * Exercises a store that keeps a set of region codes per overlay kind and mirrors it to one JSON
 * file. The fixture gives each test its own folder. A test puts a file there before building the
 * store that has to read it, or lets updates write the file. Results are then checked from several
 * sides: the getters, the raw bytes, a second store built over the same folder, and Python's JSON
 * reader. The last test skips the disk and checks the text conversion in both directions.
 */
#include "engine/downloads/overlay_coverage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace overlay_coverage_test {

using Orvane::OverlayCoverage;
using Codes = OverlayCoverage::RegionCodes;
using Map = OverlayCoverage::CoverageMap;
using Status = OverlayCoverage::LoadStatus;

// Binary mode keeps line ends as they are on disk, so the trailing line feed can be compared
// exactly. A file that cannot be opened gives an empty string, which fails a comparison with
// non-empty text.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and a store
// built on the next line sees the full text. Opening truncates, so nothing of an earlier case
// remains.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Everything the store holds, kind by kind.
Map Contents(const OverlayCoverage& store, const std::vector<const char*>& kinds) {
    Map map;
    for (const char* kind : kinds) {
        Codes codes = store.GetOverlayCoverage(kind);
        // An empty set is dropped, so a kind stored without regions and a kind never stored look
        // the same here. Expected maps in the tests therefore leave such kinds out.
        if (!codes.empty()) map[kind] = std::move(codes);
    }
    return map;
}

// A store over a fresh overlay folder; its file is written by the test or
// by the store.
class OverlayCoverageTest : public testing::Test {
protected:
    UNI::String Folder() const { return UNI::String(dir.path().string()); }
    std::filesystem::path File() const { return dir / OverlayCoverage::kOverlayCoverageFilename; }
    // The entries of the folder other than the file itself.
    std::vector<std::string> Others() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            // Full paths can be compared because the iterator builds its entries from the same
            // folder path that File() starts from. Names found here are leftovers, such as a
            // temporary from an unfinished write.
            if (entry.path() != File()) names.push_back(entry.path().filename().string());
        }
        return names;
    }

    // Googletest builds a new fixture for each test, so no test sees another's files. The folder
    // also outlives the stores, which are locals of the test bodies.
    testsupport::TempDir dir;
};

TEST_F(OverlayCoverageTest, AnUpdateWritesOneCompactLineInByteOrder) {
    OverlayCoverage store(Folder());
    EXPECT_EQ(store.GetLoadStatus(), Status::Missing);
    EXPECT_EQ(store.FilePath(), UNI::String(File().string()));
    // The codes are given as B, A and must come out as A, B: the written order does not follow the
    // order of the arguments.
    EXPECT_TRUE(store.UpdateOverlayCoverage("ap", Codes{"B", "A"}));
    EXPECT_EQ(ReadBytes(File()), "[{\"overlay\":\"ap\",\"regions\":[\"A\",\"B\"]}]\n");
    EXPECT_TRUE(Others().empty());
}

TEST_F(OverlayCoverageTest, AnEmptySetWritesTheKindAloneAndHasNoCoverage) {
    OverlayCoverage store(Folder());
    // "ap3" goes in before "ap", yet the file must list "ap" first, so the entries are ordered by
    // kind and not by time of update.
    ASSERT_TRUE(store.UpdateOverlayCoverage("ap3", Codes{}));
    ASSERT_TRUE(store.UpdateOverlayCoverage("ap", Codes{"US"}));
    EXPECT_EQ(ReadBytes(File()),
              "[{\"overlay\":\"ap\",\"regions\":[\"US\"]},{\"overlay\":\"ap3\"}]\n");
    EXPECT_FALSE(store.OverlayHasCoverage("ap3"));
    EXPECT_TRUE(store.OverlayHasCoverage("ap"));
    EXPECT_FALSE(store.OverlayHasCoverage("ap5"));
    EXPECT_TRUE(store.GetOverlayCoverage("ap5").empty());
    // A kind updated again replaces its set.
    ASSERT_TRUE(store.UpdateOverlayCoverage("ap", Codes{"CA"}));
    EXPECT_EQ(store.GetOverlayCoverage("ap"), Codes{"CA"});
}

// What an independent JSON reader makes of the file.
TEST_F(OverlayCoverageTest, PythonsJsonReadsTheWrittenFile) {
    OverlayCoverage store(Folder());
    // The first code starts with the two UTF-8 bytes of U+00C5. Its first byte, 0xC3, is greater
    // than 'D', so "DE" must be written ahead of it.
    ASSERT_TRUE(store.UpdateOverlayCoverage("ap2", Codes{"\xc3\x85land", "DE"}));
    ASSERT_TRUE(store.UpdateOverlayCoverage("ap", Codes{"B", "A"}));
    ASSERT_TRUE(store.UpdateOverlayCoverage("ap3", Codes{}));
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/python3"));
    // The script insists on exactly one line feed, at the very end, and on "overlay" as the first
    // key of an entry. Non-ASCII letters are printed as escapes, so the comparison does not depend
    // on the child's locale.
    const char* script =
        "import json, sys\n"
        "with open(sys.argv[1], 'rb') as f: data = f.read()\n"
        "assert data.endswith(b'\\n') and data.count(b'\\n') == 1\n"
        "for e in json.loads(data.decode('utf-8')):\n"
        "    assert list(e)[0] == 'overlay'\n"
        "    print(e['overlay'], '|'.join(e.get('regions', [])).encode('unicode_escape')"
        ".decode('ascii'))\n";
    testsupport::ChildProcess python({"/usr/bin/python3", "-c", script, File().string()});
    ASSERT_TRUE(python.Started());
    // A failed Python assertion ends the script with a non-zero code, and its output then becomes
    // the failure message.
    ASSERT_EQ(python.Wait(), 0) << python.Output();
    // "ap3" has no "regions" key, so the script joins an empty list. The blank after the name is
    // the separator print puts before the empty text.
    EXPECT_EQ(python.Output(), "ap A|B\nap2 DE|\\xc5land\nap3 \n");
}

TEST_F(OverlayCoverageTest, ANewStoreReadsWhatTheLastOneWrote) {
    {
        OverlayCoverage store(Folder());
        ASSERT_TRUE(store.UpdateOverlayCoverage("ap4", Codes{"C", "A"}));
        ASSERT_TRUE(store.UpdateOverlayCoverage("ap5", Codes{}));
        ASSERT_TRUE(store.UpdateOverlayCoverage("ap", Codes{"B"}));
    }
    const OverlayCoverage again(Folder());
    EXPECT_EQ(again.GetLoadStatus(), Status::Loaded);
    EXPECT_TRUE(again.LoadError().empty());
    // "ap5" was stored with an empty set, so it is asked for but missing from the expected map.
    EXPECT_EQ(Contents(again, {"ap", "ap4", "ap5"}), (Map{{"ap", {"B"}}, {"ap4", {"A", "C"}}}));
    // The folder's form does not matter.
    const OverlayCoverage slashed(UNI::String(dir.path().string() + "/"));
    // A trailing slash on the folder must not end up doubled in the file's path.
    EXPECT_EQ(slashed.FilePath(), UNI::String(File().string()));
    EXPECT_EQ(slashed.GetOverlayCoverage("ap4"), (Codes{"A", "C"}));
}

// Files assembled by hand: the forms the reader takes, and those it leaves.
TEST_F(OverlayCoverageTest, ReadsEveryFormTheFormatAllows) {
    struct Case {
        const char* name;
        std::string text;
        Status status;
        Map contents;
    };
    // A repeated kind is replaced, not merged: A followed by C leaves C alone. In the case of
    // non-entries, the nested array is not searched, so "ap5" stays unknown; 3 and the object are
    // skipped among the regions while A and B are kept; and a "regions" that is a plain string
    // gives "ap2" no coverage. Valid JSON of an unexpected shape still counts as Loaded, while
    // text that fails to parse is Invalid.
    const Case cases[] = {
        {"an empty array", "[]", Status::Loaded, {}},
        {"an empty object", "{}", Status::Loaded, {}},
        {"as written",
         R"([{"overlay":"ap","regions":["A","B"]}])",
         Status::Loaded,
         {{"ap", {"A", "B"}}}},
        {"blanks, keys in the other order, no line feed",
         "[ { \"regions\" : [ \"B\" ] , \"overlay\" : \"ap2\" } ]",
         Status::Loaded,
         {{"ap2", {"B"}}}},
        {"an object of objects",
         R"({"x":{"overlay":"ap","regions":["A"]},"y":{"overlay":"ap2"}})",
         Status::Loaded,
         {{"ap", {"A"}}}},
        {"a kind twice: the later regions",
         R"([{"overlay":"ap","regions":["A"]},{"overlay":"ap","regions":["C"]}])",
         Status::Loaded,
         {{"ap", {"C"}}}},
        {"a kind twice, the later empty",
         R"([{"overlay":"ap","regions":["A"]},{"overlay":"ap"}])",
         Status::Loaded,
         {}},
        {"what is not an entry is left out",
         R"([1,"ap",null,[{"overlay":"ap5","regions":["Z"]}],{"regions":["A"]},{"overlay":7},)"
         R"({"overlay":"ap","regions":["A",3,{"a":1},"B"]},{"overlay":"ap2","regions":"A"}])",
         Status::Loaded,
         {{"ap", {"A", "B"}}}},
        {"a comment",
         "// coverage\n[{\"overlay\":\"ap\",\"regions\":[\"A\"]}]",
         Status::Loaded,
         {{"ap", {"A"}}}},
        {"a scalar root", "7", Status::Loaded, {}},
        {"an empty file", "", Status::Invalid, {}},
        {"cut short", R"([{"overlay":"ap","regions":["A")", Status::Invalid, {}},
        {"not JSON", "overlay=ap", Status::Invalid, {}},
        {"nested past the reader's limit", std::string(100000, '['), Status::Invalid, {}},
    };
    for (const Case& c : cases) {
        WriteBytes(File(), c.text);
        const OverlayCoverage store(Folder());
        EXPECT_EQ(store.GetLoadStatus(), c.status) << c.name;
        // "ap5" is among the kinds asked for because one case hides it in a nested array, where it
        // must not be found.
        EXPECT_EQ(Contents(store, {"ap", "ap2", "ap5"}), c.contents) << c.name;
        if (c.status == Status::Invalid) {
            EXPECT_NE(store.LoadError().find(File().string() + ": not JSON: "), std::string::npos)
                << c.name << ": " << store.LoadError();
        }
        // Reading never changes the file.
        EXPECT_EQ(ReadBytes(File()), c.text) << c.name;
    }
}

TEST_F(OverlayCoverageTest, AnUnreadableFileGivesAnEmptyStoreAndTheReason) {
    // A folder under the file's name cannot be read as a file even by a privileged user, whom
    // permission bits would not stop.
    std::filesystem::create_directory(File());
    OverlayCoverage store(Folder());
    EXPECT_EQ(store.GetLoadStatus(), Status::Unreadable);
    // Searching backwards from position 0 can match at the start alone, so the message has to
    // begin with the path.
    EXPECT_EQ(store.LoadError().rfind(File().string() + ": ", 0), 0U) << store.LoadError();
    EXPECT_FALSE(store.OverlayHasCoverage("ap"));
    // A folder in the file's place is never replaced: the update fails and
    // the store keeps the new set.
    EXPECT_FALSE(store.UpdateOverlayCoverage("ap", Codes{"A"}));
    EXPECT_TRUE(std::filesystem::is_directory(File()));
    EXPECT_EQ(store.GetOverlayCoverage("ap"), Codes{"A"});
    EXPECT_TRUE(Others().empty());
}

TEST_F(OverlayCoverageTest, AnInvalidFileStaysUntilAnUpdateReplacesIt) {
    WriteBytes(File(), "[{\"overlay\":\"ap\"");
    OverlayCoverage store(Folder());
    ASSERT_EQ(store.GetLoadStatus(), Status::Invalid);
    EXPECT_EQ(ReadBytes(File()), "[{\"overlay\":\"ap\"");
    ASSERT_TRUE(store.UpdateOverlayCoverage("ap2", Codes{"A"}));
    // Nothing of the cut "ap" entry is carried over: the new file holds what the store had in
    // memory, which is "ap2" alone.
    EXPECT_EQ(ReadBytes(File()), "[{\"overlay\":\"ap2\",\"regions\":[\"A\"]}]\n");
}

// A writer whose file cannot grow (a full disk) or that dies mid-write
// leaves the previous file whole.
TEST_F(OverlayCoverageTest, AFailedOrKilledWriteKeepsThePreviousFile) {
    {
        OverlayCoverage store(Folder());
        ASSERT_TRUE(store.UpdateOverlayCoverage("ap", Codes{"A"}));
    }
    const std::string before = ReadBytes(File());
    Codes many;
    // Quoted and separated by commas, the codes R0 to R1999 take nearly 15000 bytes, so the write
    // is sure to cross the 4096-byte limit set below.
    for (int i = 0; i < 2000; ++i) many.insert(UNI::String("R" + std::to_string(i)));
    for (const auto atLimit :
         {testsupport::AtLimit::FailTheWrite, testsupport::AtLimit::KillTheWriter}) {
        // The store is built inside the callback, so it loads the small file first and meets the
        // limit when it writes. The callback's result comes back as the outcome's answer.
        const testsupport::ChildOutcome outcome = testsupport::RunWithFileSizeLimit(
            4096,
            [&] {
                OverlayCoverage store(Folder());
                const bool replaced = store.UpdateOverlayCoverage("ap2", many);
                // The store keeps the new set even when the file is not
                // replaced.
                return !replaced && store.GetOverlayCoverage("ap2") == many;
            },
            atLimit);
        if (atLimit == testsupport::AtLimit::FailTheWrite) {
            ASSERT_TRUE(outcome.exited);
            EXPECT_TRUE(outcome.answer);
        } else {
            // A killed writer returns no answer, so the signal is what shows that it died at the
            // limit. The checks on the file below are the same for both ways of failing.
            EXPECT_FALSE(outcome.exited);
            EXPECT_NE(outcome.signal, 0);
        }
        EXPECT_EQ(ReadBytes(File()), before);
        const OverlayCoverage reread(Folder());
        EXPECT_EQ(reread.GetLoadStatus(), Status::Loaded);
        EXPECT_EQ(Contents(reread, {"ap", "ap2"}), (Map{{"ap", {"A"}}}));
    }
    // The next store's first update sweeps the killed writer's temporary.
    OverlayCoverage store(Folder());
    // Other kinds of leftovers aside, the round with the killed writer can leave its temporary
    // behind, which is why the folder is examined after this update and not inside the loop.
    ASSERT_TRUE(store.UpdateOverlayCoverage("ap5", Codes{"B"}));
    EXPECT_TRUE(Others().empty());
}

// Updates from several threads: each one's file holds every kind written so
// far, and the last holds them all.
TEST_F(OverlayCoverageTest, UpdatesFromSeveralThreadsKeepEveryKind) {
    OverlayCoverage store(Folder());
    const std::vector<const char*> kinds = {"ap", "ap2", "ap3", "ap4"};
    std::vector<std::thread> writers;
    for (const char* kind : kinds) {
        writers.emplace_back([&store, kind] {
            for (int i = 0; i < 20; ++i) {
                // Each thread has a kind of its own and counts from 0 to 19, so the final set is
                // {"19"} for each kind however the threads interleave. The lookup that follows
                // mixes reads with the other threads' updates.
                EXPECT_TRUE(
                    store.UpdateOverlayCoverage(kind, Codes{UNI::String(std::to_string(i))}));
                (void)store.OverlayHasCoverage("ap");
            }
        });
    }
    for (std::thread& writer : writers) writer.join();
    const OverlayCoverage reread(Folder());
    // If an older state of the store were written over a newer one, some kind would be missing
    // here or show a number below 19.
    EXPECT_EQ(Contents(reread, kinds),
              (Map{{"ap", {"19"}}, {"ap2", {"19"}}, {"ap3", {"19"}}, {"ap4", {"19"}}}));
}

// Without an overlay folder nothing is written, not even in the working
// folder.
TEST_F(OverlayCoverageTest, WithoutAFolderTheSetsStayInMemory) {
    const std::filesystem::path working = std::filesystem::current_path();
    // The working folder is moved into the empty temporary folder, so a file written under a
    // relative path would show up in the last check. The setting belongs to the whole process and
    // is put back before the test ends; the checks in between are non-fatal so that this is
    // reached.
    std::filesystem::current_path(dir.path());
    OverlayCoverage store{UNI::String()};
    EXPECT_TRUE(store.FilePath().empty());
    EXPECT_EQ(store.GetLoadStatus(), Status::Missing);
    EXPECT_FALSE(store.UpdateOverlayCoverage("ap", Codes{"A"}));
    EXPECT_TRUE(store.OverlayHasCoverage("ap"));
    std::filesystem::current_path(working);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(OverlayCoverageTest, APrivateReadIsForTheHolderOfTheMutex) {
    OverlayCoverage store(Folder());
    ASSERT_TRUE(store.UpdateOverlayCoverage("ap", Codes{"A"}));
    // The lock lives to the end of the test, so both private reads run under it. The update is
    // made before it is taken.
    const Orvane::OrvMutexLock lock(store.Mutex());
    EXPECT_EQ(store.GetOverlayCoveragePrivate("ap"), Codes{"A"});
    EXPECT_TRUE(store.GetOverlayCoveragePrivate("ap2").empty());
}

TEST(OverlayCoverageText, SerialiseAndParseRoundTrip) {
    // The quote character sorts before 'a', so the kind "q" with its quotes comes first in the
    // text, and the control character comes before the backslash. These also cover the escapes for
    // quote, backslash and control characters.
    const Map map = {{"ap", {"A", "B"}}, {"ap3", {}}, {"\"q\"", {"\\", "\x01"}}};
    const std::string text = OverlayCoverage::Serialise(map);
    EXPECT_EQ(text,
              "[{\"overlay\":\"\\\"q\\\"\",\"regions\":[\"\\u0001\",\"\\\\\"]},"
              "{\"overlay\":\"ap\",\"regions\":[\"A\",\"B\"]},{\"overlay\":\"ap3\"}]\n");
    Map back;
    std::string error;
    ASSERT_TRUE(OverlayCoverage::Parse(text, back, &error)) << error;
    // Unlike Contents, this compares the maps directly, so "ap3" must come back as a key with an
    // empty set.
    EXPECT_EQ(back, map);
    EXPECT_EQ(OverlayCoverage::Serialise({}), "[]\n");
}

}  // namespace overlay_coverage_test
