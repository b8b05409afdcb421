/*
 * Runs AtomicFileWriter and its one-call helpers against real files in a temporary folder, where
 * new bytes go into a temporary beside the target and a rename at Commit makes them visible. Many
 * cases hand the writer an AtomicStep at which it is to fail, then look at both the target's text
 * and the folder's names, so a lost old file and a forgotten temporary show up separately. Others
 * use a file size limit to make real writes fail or to kill the writer outright. The last group
 * points the same calls at devices, pipes, folders and sockets, which have to keep their kind.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "host/store/host_atomic_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/fixture_files.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"

namespace {

using host::AtomicFileWriter;
using host::AtomicStep;
using testsupport::AtLimit;
using testsupport::RunWithFileSizeLimit;

class HostAtomicFileWriter : public ::testing::Test {
protected:
    void SetUp() override { testsupport::WriteFileText(path, kOld); }

    // Every name in the folder, sorted.
    std::vector<std::string> Entries() const {
        // Hidden names are listed too, so a leftover ".chart.xml.<process>.<number>.tmp" is seen.
        // The iterator promises no order, hence the sort before any comparison with a literal
        // list.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Checks the text and the listing together, since a failed replacement can go wrong in either.
    // The checks are EXPECTs, so a table loop goes on to its next case after a failure.
    void ExpectOldFileAlone() const {
        EXPECT_EQ(testsupport::ReadFileText(path), kOld);
        EXPECT_EQ(Entries(), std::vector<std::string>{"chart.xml"})
            << "a temporary was left behind";
    }

    static constexpr const char* kOld = "<old/>\n";
    // Must stay above path: members are initialised in the order they are declared, and path is
    // built from dir.
    testsupport::TempDir dir;
    std::string path = (dir / "chart.xml").string();
};

TEST_F(HostAtomicFileWriter, Temporary_IsAHiddenNameBesideTheTarget) {
    AtomicFileWriter writer(path);
    ASSERT_TRUE(writer.isOpen());
    // regex_match has to match the whole path, so nothing may follow ".tmp". For process 4321 a
    // fitting name is ".chart.xml.4321.0.tmp" in the target's own folder, which also keeps the
    // final rename within one file system.
    const std::regex pattern(dir.path().string() + "/\\.chart\\.xml\\." +
                             std::to_string(::getpid()) + "\\.[0-9]+\\.tmp");
    EXPECT_TRUE(std::regex_match(writer.temporaryPath(), pattern)) << writer.temporaryPath();
    EXPECT_TRUE(std::filesystem::exists(writer.temporaryPath()));

    // A caller's own file of the plain "<name>.<number>.<number>.tmp" kind is
    // never the temporary.
    const std::string callers = path + "." + std::to_string(::getpid()) + ".0.tmp";
    testsupport::WriteFileText(callers, "mine");
    // Each writer is dropped uncommitted at the end of its pass. Were the temporary's name to lack
    // its leading dot, one of these could land on the caller's file and wipe "mine".
    for (int i = 0; i < 3; ++i) {
        AtomicFileWriter another(path);
        EXPECT_NE(another.temporaryPath(), callers);
    }
    EXPECT_EQ(testsupport::ReadFileText(callers), "mine");

    // A very long name still leaves room for the temporary's suffix.
    const std::string longPath = (dir / std::string(250, 'n')).string();
    // File names are commonly limited to 255 bytes. A dot, 250 characters, ".1.0" and ".tmp"
    // already make 259, so the temporary cannot carry the whole name, yet the commit must still
    // produce the full one.
    AtomicFileWriter longWriter(longPath);
    EXPECT_TRUE(longWriter.isOpen());
    ASSERT_TRUE(longWriter.Commit());
    EXPECT_TRUE(std::filesystem::exists(longPath));
}

TEST_F(HostAtomicFileWriter, StreamAndDescriptorWriters_ReplaceOnCommitOnly) {
    {
        // The inner scopes matter: each writer's destructor runs at the closing brace, so the
        // checks after it see what the writer leaves behind.
        AtomicFileWriter writer(path);
        ASSERT_TRUE(writer.isOpen());
        ASSERT_NE(writer.stream(), nullptr);
        EXPECT_EQ(writer.stream(), writer.stream()) << "one stream per writer";
        std::fputs("<new>", writer.stream());
        // Mixes the two routes on purpose. The first half may still sit in the stream's buffer
        // when Write is called, and the final "<new></new>" shows that the order is kept.
        ASSERT_TRUE(writer.Write("</new>"));
        EXPECT_EQ(testsupport::ReadFileText(path), kOld) << "nothing is visible before the commit";
        ASSERT_TRUE(writer.Commit());
        EXPECT_TRUE(writer.committed());
        EXPECT_EQ(writer.failedStep(), AtomicStep::None);
        EXPECT_FALSE(writer.Commit()) << "a writer commits once";
    }
    EXPECT_EQ(testsupport::ReadFileText(path), "<new></new>");

    {
        AtomicFileWriter writer(path);
        // Goes out of scope without Commit; the destructor has to remove the temporary, which the
        // listing below confirms.
        ASSERT_TRUE(writer.Write("abandoned"));
    }
    EXPECT_EQ(testsupport::ReadFileText(path), "<new></new>") << "dropped without a commit";
    EXPECT_EQ(Entries(), std::vector<std::string>{"chart.xml"});

    {
        // The target does not exist yet, so this also covers a commit that creates a file instead
        // of replacing one.
        AtomicFileWriter writer((dir / "fresh").string());
        ASSERT_GE(writer.fd(), 0);
        ASSERT_EQ(::write(writer.fd(), "fd", 2), 2);
        ASSERT_TRUE(writer.Commit());
    }
    EXPECT_EQ(testsupport::ReadFileText(dir / "fresh"), "fd");
}

TEST_F(HostAtomicFileWriter, FailureAtAnyStepBeforeTheRename_LeavesTheOldFile) {
    struct Case {
        AtomicStep step;
        bool throughStream;
    };
    // FolderSync is not in this table because it fails after the rename, when the new content is
    // already in place; it has a test of its own.
    const Case cases[] = {
        {AtomicStep::Create, false}, {AtomicStep::Write, false},  {AtomicStep::Sync, false},
        {AtomicStep::Close, false},  {AtomicStep::Rename, false}, {AtomicStep::Write, true},
        {AtomicStep::Sync, true},    {AtomicStep::Close, true},   {AtomicStep::Rename, true},
    };
    for (const Case& c : cases) {
        // Packs both fields into one number: halve it for the step, and an odd number means the
        // stream route. A trace of 7 is step 3 through the stream.
        SCOPED_TRACE(static_cast<int>(c.step) * 2 + (c.throughStream ? 1 : 0));
        AtomicFileWriter writer(path, c.step);
        if (c.throughStream && writer.stream() != nullptr) std::fputs("<new/>", writer.stream());
        // The result is dropped because it depends on the case: a failure at an early step may
        // show here already, a later one cannot. Commit must return false either way.
        if (!c.throughStream) static_cast<void>(writer.Write("<new/>"));
        EXPECT_FALSE(writer.Commit());
        EXPECT_EQ(writer.failedStep(), c.step);
        EXPECT_FALSE(writer.committed());
        // The writer is still alive here, so a failed Commit must itself have removed the
        // temporary; leaving that to the destructor would fail this check.
        ExpectOldFileAlone();
    }
    for (AtomicStep step : {AtomicStep::Create, AtomicStep::Write, AtomicStep::Sync,
                            AtomicStep::Close, AtomicStep::Rename}) {
        EXPECT_FALSE(host::ReplaceFileAtomically(path, "<new/>", step));
        ExpectOldFileAlone();
    }
}

// A writer of a batch: closed first, its new content not visible, then
// renamed by Commit; dropped in between, it leaves the old file alone.
TEST_F(HostAtomicFileWriter, BatchWriters_ReplaceOnlyAtTheirCommit) {
    {
        AtomicFileWriter writer(path);
        ASSERT_TRUE(writer.Write("<batch/>"));
        // From here the bytes are complete in the closed temporary and only the rename is left for
        // Commit.
        ASSERT_TRUE(writer.CloseForBatch());
        EXPECT_FALSE(writer.CloseForBatch()) << "closed once";
        EXPECT_EQ(testsupport::ReadFileText(path), kOld);
        ASSERT_TRUE(writer.Commit());
        EXPECT_FALSE(writer.Commit());
    }
    EXPECT_EQ(testsupport::ReadFileText(path), "<batch/>");
    EXPECT_EQ(Entries(), std::vector<std::string>{"chart.xml"});

    // The block above really replaced the file, so the old text is put back for the checks against
    // kOld that follow.
    testsupport::WriteFileText(path, kOld);
    {
        AtomicFileWriter writer(path);
        ASSERT_NE(writer.stream(), nullptr);
        std::fputs("<dropped/>", writer.stream());
        // Dropped after closing: the destructor must still delete the temporary although its
        // descriptor is already gone.
        ASSERT_TRUE(writer.CloseForBatch());
    }
    ExpectOldFileAlone();

    for (AtomicStep step :
         {AtomicStep::Create, AtomicStep::Write, AtomicStep::Close, AtomicStep::Rename}) {
        for (bool throughStream : {false, true}) {
            SCOPED_TRACE(static_cast<int>(step) * 2 + (throughStream ? 1 : 0));
            AtomicFileWriter writer(path, step);
            // With AtomicStep::Create there may be no file to wrap in a stream, so the null check
            // keeps fputs from being called on nothing. The writer must still report Create as the
            // failed step.
            if (throughStream && writer.stream() != nullptr) {
                std::fputs("<new/>", writer.stream());
            }
            if (!throughStream) static_cast<void>(writer.Write("<new/>"));
            const bool closed = writer.CloseForBatch();
            // Depending on the step, either call may be the one that fails. The && skips Commit
            // after a failed close, and the case passes as long as the two do not both succeed.
            EXPECT_FALSE(closed && writer.Commit());
            EXPECT_EQ(writer.failedStep(), step);
            ExpectOldFileAlone();
        }
    }
}

// The one failure that comes too late to undo. Commit returns false while committed() is true and
// the new text is in place, so a caller must ask committed() before assuming that the old file
// survived.
TEST_F(HostAtomicFileWriter, FailedFolderSync_IsReportedAfterTheReplacement) {
    AtomicFileWriter writer(path, AtomicStep::FolderSync);
    ASSERT_TRUE(writer.Write("<new/>"));
    EXPECT_FALSE(writer.Commit());
    EXPECT_EQ(writer.failedStep(), AtomicStep::FolderSync);
    EXPECT_TRUE(writer.committed());
    EXPECT_EQ(testsupport::ReadFileText(path), "<new/>");
    // This form hands back only a bool, so false from it does not prove that the old content is
    // still there.
    EXPECT_FALSE(host::ReplaceFileAtomically(path, "<newer/>", AtomicStep::FolderSync));
}

TEST_F(HostAtomicFileWriter, FullDisk_LeavesTheOldFileByteForByte) {
    // Buffered stream bytes reach the file only at the commit's flush; bytes
    // through the descriptor fail at once: both must fail the replacement.
    const std::string big(64 * 1024, 'x');
    // Any failing link gives false: no stream, a short fwrite or a refused commit. True therefore
    // means that every step claimed success.
    const auto throughStream = [&] {
        AtomicFileWriter writer(path);
        FILE* stream = writer.stream();
        return stream != nullptr && std::fwrite(big.data(), 1, big.size(), stream) == big.size() &&
               writer.Commit();
    };
    const auto throughDescriptor = [&] { return host::ReplaceFileAtomically(path, big); };
    const auto exactMode = [&] { return host::WriteFileAtomically(path, big, 0600); };
    // The three lambdas have different types, and a braced list needs a single one, hence
    // std::function.
    for (const auto& body :
         {std::function<bool()>(throughStream), std::function<bool()>(throughDescriptor),
          std::function<bool()>(exactMode)}) {
        // The limit stands in for a full disk: 65536 bytes are offered and 4096 fit, so the write
        // breaks off after a sixteenth of the content.
        const auto outcome = RunWithFileSizeLimit(4096, body);
        // The answer means something only if the body ran to its end, so a death by signal stops
        // the test first.
        ASSERT_TRUE(outcome.exited) << "signal " << outcome.signal;
        EXPECT_FALSE(outcome.answer) << "a full disk reported as success";
        ExpectOldFileAlone();
    }
}

// What is at the target and is not a regular file is never replaced: a
// device or a read pipe is written in place, the rest is refused, and a write
// the target refuses fails the commit.
TEST(HostAtomicFileSpecialTargets, AreWrittenInPlaceOrRefusedNeverReplaced) {
    testsupport::TempDir dir;
    std::string why;
    const std::string full = (dir / "full").string();
    const std::string null = (dir / "null").string();
    // Making device nodes may not be possible where the tests run; the test is then skipped with
    // the reason instead of failing.
    if (!testsupport::MakeFullDeviceNode(full, &why) ||
        !testsupport::MakeNullDeviceNode(null, &why)) {
        GTEST_SKIP() << why;
    }
    const std::string fifo = (dir / "pipe").string();
    ASSERT_TRUE(testsupport::MakeFifo(fifo));
    const std::string folder = (dir / "folder").string();
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string socket = (dir / "socket").string();
    const int listening = testsupport::MakeListeningSocket(socket);
    ASSERT_GE(listening, 0);
    struct Case {
        std::string path;
        const char* kind;
        bool written;
    };
    // The last field is the answer expected from all three ways of writing. False covers a target
    // that is refused outright as well as one that opens but takes no bytes, such as the full
    // device.
    const Case kCases[] = {{full, "device", false},
                           {null, "device", true},
                           {fifo, "fifo", false},  // nobody reads it
                           {folder, "folder", false},
                           {socket, "socket", false}};
    const std::string big(64 * 1024, 'x');
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        const auto throughStream = [&] {
            AtomicFileWriter writer(c.path);
            FILE* stream = writer.stream();
            return stream != nullptr &&
                   std::fwrite(big.data(), 1, big.size(), stream) == big.size() && writer.Commit();
        };
        EXPECT_EQ(throughStream(), c.written);
        EXPECT_EQ(host::ReplaceFileAtomically(c.path, big), c.written);
        EXPECT_EQ(host::WriteFileAtomically(c.path, "secret", 0600), c.written);
        // Checked after all three writes, so a rename over the target by any of them would show as
        // a changed kind.
        EXPECT_EQ(testsupport::KindOf(c.path), c.kind) << "the target was replaced";
    }
    ::close(listening);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"folder", "full", "null", "pipe", "socket"}))
        << "no temporary is left behind";
}

TEST(HostAtomicFileSpecialTargets, APipeWithAReaderTakesTheBytesInPlace) {
    testsupport::TempDir dir;
    const std::string fifo = (dir / "pipe").string();
    ASSERT_TRUE(testsupport::MakeFifo(fifo));
    // The reader must be open before the write, or the pipe would count as having nobody to read
    // it. O_NONBLOCK lets this open return although there is no writer yet.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(host::ReplaceFileAtomically(fifo, "<route/>"));
    // Zero-filled and larger than the 8 bytes of "<route/>", so the text read is terminated for
    // the string comparison.
    char got[16] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 8);
    EXPECT_STREQ(got, "<route/>");
    ::close(reader);
    EXPECT_EQ(testsupport::KindOf(fifo), "fifo");
}

TEST(HostReadWholeFile, OnlyARegularFileHasAWholeContent) {
    testsupport::TempDir dir;
    const std::string fifo = (dir / "pipe").string();
    ASSERT_TRUE(testsupport::MakeFifo(fifo));
    std::string bytes = "stale";
    // Without a writer the pipe would hold a blocking open for ever.
    EXPECT_FALSE(host::ReadWholeFile(fifo, bytes));
    // errno is checked straight after the call, before anything else can change it; it is what
    // tells a folder (EISDIR) from other special files (EINVAL).
    EXPECT_EQ(errno, EINVAL);
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(host::ReadWholeFile(dir.path().string(), bytes));
    EXPECT_EQ(errno, EISDIR);
    std::string why;
    const std::string full = (dir / "full").string();
    // Placed last so that the pipe and folder checks have already run when device nodes cannot be
    // made.
    if (!testsupport::MakeFullDeviceNode(full, &why)) GTEST_SKIP() << why;
    EXPECT_FALSE(host::ReadWholeFile(full, bytes)) << "a device's zeros never end";
    EXPECT_EQ(errno, EINVAL);
}

TEST_F(HostAtomicFileWriter, ReplacedFile_KeepsItsPermissionBits) {
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // The rename puts a different file under the name, so the old file's bits must be copied to
    // the temporary or 0640 would be lost.
    ASSERT_TRUE(host::ReplaceFileAtomically(path, "<new/>"));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(HostAtomicFileWriter, StaleTemporaries_OfDeadWritersOnlyAreRemoved) {
    // A writer killed in the middle of its write, as by a crash.
    const auto killed = RunWithFileSizeLimit(
        1024, [&] { return host::ReplaceFileAtomically(path, std::string(8192, 'k')); },
        AtLimit::KillTheWriter);
    // The signal ends the writer before any destructor runs, which is how its temporary comes to
    // be left behind.
    ASSERT_FALSE(killed.exited);
    ASSERT_EQ(killed.signal, SIGXFSZ);
    ASSERT_EQ(Entries().size(), 2u) << "the killed writer's temporary";

    // Names that look alike but are not a dead writer's temporary of this
    // file, and a live writer's (this process's and the first process's).
    const std::vector<std::string> kept = {
        "chart.xml.99999.0.tmp",
        ".chart.xml.x.0.tmp",
        ".chart.xml.99999.0.tmp.bak",
        ".other.99999.0.tmp",
        ".chart.xml.1.0.tmp",
        ".chart.xml.99999.tmp",
        ".chart.xml." + std::to_string(::getpid()) + ".77.tmp",
    };
    // Each name misses by one trait: no leading dot, a process field that is not a number, text
    // after ".tmp", another target, a running process, no counter, and this process's own number.
    for (const std::string& name : kept) testsupport::WriteFileText(dir / name, "someone else's");
    // The name fits the pattern completely, but it is a folder, so it must be neither removed nor
    // counted.
    std::filesystem::create_directory(dir / ".chart.xml.99998.0.tmp");

    // Only the killed writer's temporary counts, hence exactly 1.
    EXPECT_EQ(host::RemoveStaleTemporaries(path), 1u);
    for (const std::string& name : kept)
        EXPECT_EQ(testsupport::ReadFileText(dir / name), "someone else's") << name;
    EXPECT_TRUE(std::filesystem::is_directory(dir / ".chart.xml.99998.0.tmp"));
    EXPECT_EQ(testsupport::ReadFileText(path), kOld);
    // A folder that does not exist holds nothing to remove, so the answer is 0.
    EXPECT_EQ(host::RemoveStaleTemporaries((dir / "missing" / "x").string()), 0u);
}

}  // namespace
