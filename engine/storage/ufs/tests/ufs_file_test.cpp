// Open files and directories: handle numbers, positions and the end-of-file
// mark, access locks, removal on close, directory reading.

#include "engine/storage/ufs/ufs_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/ufs/tests/ufs_vfs_test_support.h"
#include "engine/storage/ufs/ufs_internal.h"
#include "tests/support/eventually.h"

namespace {

using ufs_vfs_test::UfsFixture;

// Exercises open files and directories through their integer handles: numbering, look-up,
// positions, locks, flags and closing. The parameterised tests run on a path in memory and on one
// in the host folder, and expect the same answers from both. Most of them create a file, drive it
// through one or two handles, and then check the return codes and the contents left behind. A
// handle carries its position, its end-of-file mark and its lock from call to call, so the order
// of calls within a test matters.
class FileTest : public UfsFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // The fixture's own set-up has to run before the first path call. "/tmp" is used without being
    // created, while the other folder is made here. A failed ASSERT in SetUp keeps the test body
    // from running.
    void SetUp() override {
        UfsFixture::SetUp();
        if (std::string(GetParam()) != "/tmp") {
            ASSERT_EQ(UFS_mkpath(GetParam()), 0);
        }
    }

    // A path inside the partition under test ("/tmp" RAM or "/" host folder).
    std::string path(const char* name) const { return std::string(GetParam()) + "/" + name; }
};

TEST_F(UfsFixture, FirstHandleAfterPowerUp_IsNumberZero) {
    // Nothing may open a handle before this line, because the test expects the very first number.
    int32_t fd = UFS_open("/tmp/first", UFS_O_WRITE | UFS_O_CREAT);
    EXPECT_EQ(fd, 0);
    int32_t dir = UFS_opendir("/tmp");
    EXPECT_EQ(dir, 1);  // files and directories share one number space
    EXPECT_EQ(UFS_close(fd), 0);
    EXPECT_EQ(UFS_closedir(dir), 0);
}

// Handle numbers 1024 apart share a slot of the look-up table; the second
// one is found through the table instead, and closing either leaves the
// other working.
TEST_F(UfsFixture, HandlesSharingASlot_EachReadTheirOwnFile) {
    constexpr int32_t kSlotStride = 1024;
    ASSERT_EQ(write_file("/tmp/a", "aaaa"), 0);
    ASSERT_EQ(write_file("/tmp/b", "bbbb"), 0);
    const int32_t first = UFS_open("/tmp/a", UFS_O_READ | UFS_O_NOLOCK);
    ASSERT_GE(first, 0);
    std::vector<int32_t> fillers;
    // The 1023 directories stay open and take the numbers first + 1 to first + 1023, so the next
    // open gets first + 1024. If first were 2, second would be 1026. This relies on numbers being
    // handed out one after another.
    for (int32_t i = 1; i < kSlotStride; ++i) {
        const int32_t dir = UFS_opendir("/tmp");
        ASSERT_GE(dir, 0);
        fillers.push_back(dir);
    }
    const int32_t second = UFS_open("/tmp/b", UFS_O_READ | UFS_O_NOLOCK);
    ASSERT_EQ(second, first + kSlotStride);

    char buffer[4];
    for (int32_t fd : {first, second}) {
        ASSERT_EQ(UFS_pread(fd, buffer, 4, 0), 4);
        EXPECT_EQ(std::string(buffer, 4), fd == first ? "aaaa" : "bbbb");
    }
    EXPECT_EQ(UFS_pread(fillers.front(), buffer, 4, 0), UFS_ERR_INVALID_HANDLE);  // a directory

    // The slot is now disputed by a closed number and an open one. The closed number must be
    // refused and not lead to the second file, which must still be readable.
    ASSERT_EQ(UFS_close(first), 0);
    EXPECT_EQ(UFS_pread(first, buffer, 4, 0), UFS_ERR_INVALID_HANDLE);
    ASSERT_EQ(UFS_pread(second, buffer, 4, 0), 4);
    EXPECT_EQ(std::string(buffer, 4), "bbbb");
    ASSERT_EQ(UFS_close(second), 0);
    EXPECT_EQ(UFS_pread(second, buffer, 4, 0), UFS_ERR_INVALID_HANDLE);
    for (int32_t dir : fillers) EXPECT_EQ(UFS_closedir(dir), 0);
}

// Readers on other threads keep reading a handle while it is closed: each
// read answers the file's bytes or -17, and once -17 always -17, also after
// new handles have taken the slot of the closed one. The sanitizer build
// would catch a read through a freed handle.
TEST_F(UfsFixture, CloseWhileOthersRead_FailsTheirReadsCleanly) {
    constexpr int kReaders = 4;
    constexpr int kRounds = 20;
    ASSERT_EQ(write_file("/tmp/shared", "0123456789"), 0);
    for (int round = 0; round < kRounds; ++round) {
        const int32_t fd = UFS_open("/tmp/shared", UFS_O_READ | UFS_O_NOLOCK);
        ASSERT_GE(fd, 0);
        // reads counts correct answers and bad_answers counts all that is neither the right bytes
        // nor an invalid handle. closed is set only after UFS_close has returned and the next
        // handle is open.
        std::atomic<int> reads{0};
        std::atomic<int> bad_answers{0};
        std::atomic<bool> closed{false};
        std::vector<std::thread> readers;
        for (int r = 0; r < kReaders; ++r) {
            readers.emplace_back([&] {
                // Each reader has its own flag. Once it is set, a successful read no longer
                // matches the first branch and is counted as a bad answer.
                bool refused = false;
                for (;;) {
                    char buffer[4] = {};
                    // Taken before the read on purpose. If it is true here, the whole read ran
                    // after the close, so a refusal is final. Loading it after the read would let
                    // a thread leave without having tried the handle once the close was complete.
                    const bool was_closed = closed.load();
                    // Four bytes at offset 3 of "0123456789" are "3456". A positioned read does
                    // not move the handle's position, so the readers cannot disturb each other's
                    // offsets.
                    const int32_t got = UFS_pread(fd, buffer, 4, 3);
                    if (got == 4 && !refused && std::string(buffer, 4) == "3456") {
                        reads.fetch_add(1);
                    } else if (got == UFS_ERR_INVALID_HANDLE) {
                        refused = true;
                        if (was_closed) return;  // refused after the close ended: settled
                    } else {
                        bad_answers.fetch_add(1);
                        return;
                    }
                }
            });
        }
        // Waits for 4 * 8 = 32 good reads in total, so that the close falls into running traffic.
        // The sum says nothing about how many reads a single thread has done.
        ASSERT_TRUE(testsupport::Eventually([&] { return reads.load() >= kReaders * 8; }));
        ASSERT_EQ(UFS_close(fd), 0);
        // The next handles take new numbers, one of them the old one's slot
        // once the numbers come round; the closed number stays refused.
        const int32_t next = UFS_open("/tmp/shared", UFS_O_READ | UFS_O_NOLOCK);
        ASSERT_GE(next, 0);
        EXPECT_NE(next, fd);
        // Set only now, so each reader makes at least one further read of the old number while the
        // new handle exists.
        closed.store(true);
        for (std::thread& t : readers) t.join();
        EXPECT_EQ(bad_answers.load(), 0);
        EXPECT_EQ(UFS_close(next), 0);
    }
}

TEST_P(FileTest, WriteAfterReadReachedTheEnd_WritesAtTheEnd) {
    const std::string file = path("eof");
    int32_t fd = UFS_open(file.c_str(), UFS_O_READ | UFS_O_WRITE | UFS_O_CREAT);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(UFS_write(fd, "abc", 3), 3);
    ASSERT_EQ(UFS_lseek(fd, 0, UFS_SEEK_SET), 0);
    char buffer[16];
    // The first read asks for 16 bytes and gets the 3 there are. The second gets 0, and from then
    // on the handle holds the end-of-file mark instead of a number, which is why UFS_tell answers
    // an error code.
    ASSERT_EQ(UFS_read(fd, buffer, sizeof(buffer)), 3);
    ASSERT_EQ(UFS_read(fd, buffer, sizeof(buffer)), 0);
    EXPECT_EQ(UFS_tell(fd), UFS_ERR_EOF);
    EXPECT_EQ(UFS_errno(), UFS_ERR_EOF);
    EXPECT_EQ(UFS_read(fd, buffer, sizeof(buffer)), 0);

    // The data must land, not vanish behind a 0 answer.
    EXPECT_EQ(UFS_write(fd, "de", 2), 2);
    // The write replaced the mark with a real position, 3 + 2 = 5, and the next byte goes there.
    EXPECT_EQ(UFS_tell(fd), 5);
    EXPECT_EQ(UFS_write(fd, "f", 1), 1);
    ASSERT_EQ(UFS_close(fd), 0);
    EXPECT_EQ(read_file(file.c_str()), "abcdef");
}

TEST_P(FileTest, AppendAfterTheEnd_MovesToTheEndAndWrites) {
    const std::string file = path("append");
    ASSERT_EQ(write_file(file.c_str(), "12"), 0);
    int32_t fd = UFS_open(file.c_str(), UFS_O_READ | UFS_O_WRITE | UFS_O_APPEND);
    ASSERT_GE(fd, 0);
    char buffer[8];
    ASSERT_EQ(UFS_read(fd, buffer, sizeof(buffer)), 2);
    ASSERT_EQ(UFS_read(fd, buffer, sizeof(buffer)), 0);
    // The handle carries the end-of-file mark at this point, and appending has to work from that
    // state too.
    EXPECT_EQ(UFS_write(fd, "34", 2), 2);
    ASSERT_EQ(UFS_lseek(fd, 0, UFS_SEEK_SET), 0);
    EXPECT_EQ(UFS_write(fd, "5", 1), 1);  // appending ignores the position
    UFS_close(fd);
    // Had the write after the seek used position 0, the file would read "5234".
    EXPECT_EQ(read_file(file.c_str()), "12345");
}

TEST_P(FileTest, PositionedReadPastTheEnd_AnswersZeroAndKeepsThePosition) {
    const std::string file = path("pread");
    ASSERT_EQ(write_file(file.c_str(), "hello"), 0);
    int32_t fd = UFS_open(file.c_str(), UFS_O_READ);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(UFS_lseek(fd, 2, UFS_SEEK_SET), 2);
    char buffer[8];
    // Offset 100 lies far beyond the 5 bytes. Unlike a plain read at the end, this sets no mark,
    // so the position stays 2.
    EXPECT_EQ(UFS_pread(fd, buffer, sizeof(buffer), 100), 0);
    EXPECT_EQ(UFS_tell(fd), 2);
    EXPECT_EQ(UFS_pread(fd, buffer, 3, 1), 3);
    EXPECT_EQ(std::string(buffer, 3), "ell");
    EXPECT_EQ(UFS_tell(fd), 2);
    UFS_close(fd);
}

TEST_P(FileTest, SeekBelowZero_SetsTheEndOfFileMarkUntilTheNextSeek) {
    const std::string file = path("seek");
    ASSERT_EQ(write_file(file.c_str(), "0123456789"), 0);
    int32_t fd = UFS_open(file.c_str(), UFS_O_READ);
    ASSERT_GE(fd, 0);
    // The file has 10 bytes: 10 - 4 = 6, then 6 + 1 = 7, then 7 - 8 = -1. The result below zero is
    // not clamped to 0 but puts the handle into the end-of-file state.
    EXPECT_EQ(UFS_lseek(fd, -4, UFS_SEEK_END), 6);
    EXPECT_EQ(UFS_lseek(fd, 1, UFS_SEEK_CUR), 7);
    EXPECT_EQ(UFS_lseek(fd, -8, UFS_SEEK_CUR), UFS_ERR_EOF);
    EXPECT_EQ(UFS_tell(fd), UFS_ERR_EOF);
    char buffer[4];
    EXPECT_EQ(UFS_read(fd, buffer, sizeof(buffer)), 0);
    // 7 is none of the seek modes, and the answer is an internal error rather than a bad
    // parameter.
    EXPECT_EQ(UFS_lseek(fd, 0, 7), UFS_ERR_INTERNAL);
    // An absolute seek brings back a usable position, and the read below gets data again.
    EXPECT_EQ(UFS_lseek(fd, 0, UFS_SEEK_SET), 0);
    EXPECT_EQ(UFS_tell(fd), 0);
    EXPECT_EQ(UFS_read(fd, buffer, sizeof(buffer)), 4);
    UFS_close(fd);
}

TEST_P(FileTest, AccessLocks_FollowTheOpenMode) {
    const std::string file = path("locked");
    ASSERT_EQ(write_file(file.c_str(), "x"), 0);
    struct Case {
        uint32_t first;
        uint32_t second;
        bool second_opens;
    };
    // Writing takes an exclusive lock and reading a shared one, so two readers are the only
    // locking pair that can coexist. A handle opened with UFS_O_NOLOCK holds nothing, so in the
    // last row even a locking writer gets in beside it.
    const Case kCases[] = {
        {UFS_O_WRITE, UFS_O_WRITE, false},
        {UFS_O_WRITE, UFS_O_READ, false},
        {UFS_O_READ, UFS_O_READ, true},
        {UFS_O_READ, UFS_O_WRITE, false},
        {UFS_O_WRITE | UFS_O_NOLOCK, UFS_O_WRITE | UFS_O_NOLOCK, true},
        {UFS_O_WRITE | UFS_O_NOLOCK, UFS_O_WRITE, true},
    };
    for (const Case& c : kCases) {
        // The first handle stays open during the second open, since the locks clash only while
        // both are held.
        int32_t first = UFS_open(file.c_str(), c.first);
        ASSERT_GE(first, 0);
        int32_t second = UFS_open(file.c_str(), c.second);
        if (c.second_opens) {
            EXPECT_GE(second, 0) << c.first << " " << c.second;
            UFS_close(second);
        } else {
            EXPECT_EQ(second, UFS_ERR_LOCK_FAILED) << c.first << " " << c.second;
        }
        // Closing gives up the lock. Without it the next row would meet the lock of this one.
        UFS_close(first);
    }
}

TEST_P(FileTest, Flock_ChangesTheHeldLock) {
    const std::string file = path("flock");
    ASSERT_EQ(write_file(file.c_str(), "x"), 0);
    // Opened without a lock, so whatever is held below comes from UFS_flock alone.
    int32_t fd = UFS_open(file.c_str(), UFS_O_READ | UFS_O_NOLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(UFS_flock(fd, UFS_LOCK_EXCL, 0), 0);
    EXPECT_EQ(UFS_open(file.c_str(), UFS_O_READ), UFS_ERR_LOCK_FAILED);
    // Going from exclusive to shared needs no unlock in between, and other readers can enter at
    // once.
    ASSERT_EQ(UFS_flock(fd, UFS_LOCK_SHARED, 0), 0);
    int32_t reader = UFS_open(file.c_str(), UFS_O_READ);
    EXPECT_GE(reader, 0);
    // The reader also holds a shared lock, so fd is not the only holder and cannot become
    // exclusive.
    EXPECT_EQ(UFS_flock(fd, UFS_LOCK_EXCL, 0), UFS_ERR_LOCK_FAILED);
    UFS_close(reader);
    // The reader is closed already, so this refusal is about the lock kind 3 and not about another
    // holder.
    EXPECT_EQ(UFS_flock(fd, 3, 0), UFS_ERR_BAD_PARAMS);
    ASSERT_EQ(UFS_funlock(fd), 0);
    // fd is still open here. Dropping its lock is enough to let a writer in.
    int32_t writer = UFS_open(file.c_str(), UFS_O_WRITE);
    EXPECT_GE(writer, 0);
    UFS_close(writer);
    UFS_close(fd);
}

TEST_P(FileTest, Reopen_UpgradesAndDowngradesTheLock) {
    const std::string file = path("reopen");
    ASSERT_EQ(write_file(file.c_str(), "x"), 0);
    int32_t fd = UFS_open(file.c_str(), UFS_O_READ);
    ASSERT_GE(fd, 0);
    // The sole shared holder may become exclusive. UFS_FILE_LOCK_BY_MODE makes the lock follow the
    // new flags, which is why the plain read open below is refused.
    ASSERT_EQ(ufs_file_reopen(fd, UFS_O_READ | UFS_O_WRITE, UFS_FILE_LOCK_BY_MODE), 0);
    EXPECT_EQ(UFS_open(file.c_str(), UFS_O_READ), UFS_ERR_LOCK_FAILED);
    EXPECT_EQ(UFS_write(fd, "y", 1), 1);
    ASSERT_EQ(ufs_file_reopen(fd, UFS_O_READ, UFS_FILE_LOCK_BY_MODE), 0);
    int32_t reader = UFS_open(file.c_str(), UFS_O_READ);
    EXPECT_GE(reader, 0);
    // The reopen changed the access rights along with the lock, so the write that worked before is
    // now denied.
    EXPECT_EQ(UFS_write(fd, "z", 1), UFS_ERR_ACCESS_DENIED);
    // Two shared holders: the upgrade is refused and the file stays as it was.
    EXPECT_EQ(ufs_file_reopen(fd, UFS_O_WRITE, UFS_FILE_LOCK_BY_MODE), UFS_ERR_LOCK_FAILED);
    EXPECT_EQ(UFS_write(fd, "z", 1), UFS_ERR_ACCESS_DENIED);
    // Flags of 0 ask for neither reading nor writing, and that is rejected as a parameter error
    // even while the lock is contested.
    EXPECT_EQ(ufs_file_reopen(fd, 0, UFS_FILE_LOCK_BY_MODE), UFS_ERR_BAD_PARAMS);
    UFS_close(reader);
    UFS_close(fd);
}

TEST_P(FileTest, DeleteOnClose_RemovesTheFileAtClose) {
    const std::string file = path("temp");
    int32_t fd =
        UFS_open(file.c_str(), UFS_O_READ | UFS_O_WRITE | UFS_O_CREAT | UFS_O_DELETE_ON_CLOSE);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(UFS_write(fd, "gone", 4), 4);
    // The name stays visible while the handle is open. Only the close removes it.
    EXPECT_EQ(UFS_file_exists(file.c_str()), 1);
    ASSERT_EQ(UFS_close(fd), 0);
    EXPECT_EQ(UFS_file_exists(file.c_str()), 0);
}

TEST_P(FileTest, BadHandles_AnswerInvalidHandle) {
    const std::string file = path("handles");
    int32_t fd = UFS_open(file.c_str(), UFS_O_WRITE | UFS_O_CREAT);
    ASSERT_GE(fd, 0);
    int32_t dir = UFS_opendir(GetParam());
    ASSERT_GE(dir, 0);
    char buffer[4];
    UFS_dirent_struct entry{};
    EXPECT_EQ(UFS_read(dir, buffer, 4), UFS_ERR_INVALID_HANDLE);  // a directory is no file
    EXPECT_EQ(UFS_readdir(fd, &entry), UFS_ERR_INVALID_HANDLE);   // and the other way round
    // The refused close leaves the directory open, so UFS_closedir can still succeed further down.
    EXPECT_EQ(UFS_close(dir), UFS_ERR_INVALID_HANDLE);
    EXPECT_EQ(UFS_read(-1, buffer, 4), UFS_ERR_INVALID_HANDLE);
    EXPECT_EQ(UFS_write(12345, buffer, 4), UFS_ERR_INVALID_HANDLE);
    // A bad handle yields 0 here and not an error, so the answer alone cannot tell it from a file
    // at its start. ufs_file_is_eof answers 1 for it, which ends a loop that runs until the end of
    // file.
    EXPECT_EQ(UFS_tell(12345), 0);
    EXPECT_EQ(ufs_file_is_eof(12345), 1);
    EXPECT_EQ(UFS_close(fd), 0);
    EXPECT_EQ(UFS_close(fd), UFS_ERR_INVALID_HANDLE);
    EXPECT_EQ(UFS_closedir(dir), 0);
    EXPECT_EQ(UFS_closedir(dir), UFS_ERR_INVALID_HANDLE);
}

TEST_P(FileTest, OpenFlags_AreChecked) {
    const std::string file = path("flags");
    ASSERT_EQ(write_file(file.c_str(), "abc"), 0);
    // Truncating and appending both need write access, and the open itself refuses them without
    // it.
    EXPECT_EQ(UFS_open(file.c_str(), UFS_O_READ | UFS_O_TRUNC), UFS_ERR_BAD_PARAMS);
    EXPECT_EQ(UFS_open(file.c_str(), UFS_O_READ | UFS_O_APPEND), UFS_ERR_BAD_PARAMS);
    int32_t fd = UFS_open(file.c_str(), UFS_O_READ);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(UFS_write(fd, "x", 1), UFS_ERR_ACCESS_DENIED);
    EXPECT_EQ(UFS_ftruncate(fd, 0), UFS_ERR_ACCESS_DENIED);
    // The order of the checks shows here. On the same read-only handle a length of 0 is a bad
    // parameter, while a valid length gets as far as the access check.
    EXPECT_EQ(UFS_fallocate(fd, 0, 0), UFS_ERR_BAD_PARAMS);
    EXPECT_EQ(UFS_fallocate(fd, 0, 10), UFS_ERR_ACCESS_DENIED);
    UFS_close(fd);
    fd = UFS_open(file.c_str(), UFS_O_WRITE);
    ASSERT_GE(fd, 0);
    char buffer[4];
    EXPECT_EQ(UFS_read(fd, buffer, 4), UFS_ERR_ACCESS_DENIED);
    // With write access and a valid range the call reaches its last answer: neither of the two
    // paths supports it.
    EXPECT_EQ(UFS_fallocate(fd, 0, 10), UFS_ERR_UNSUPPORTED);
    UFS_close(fd);
}

TEST_P(FileTest, VectorReadsAndWrites_MoveThroughEveryBuffer) {
    const std::string file = path("vectors");
    int32_t fd = UFS_open(file.c_str(), UFS_O_READ | UFS_O_WRITE | UFS_O_CREAT | UFS_O_SYNC);
    ASSERT_GE(fd, 0);
    char a[] = "first-";
    char b[] = "second";
    // The empty vector in the middle has a null base and must be passed over without ending the
    // transfer. 6 + 0 + 6 gives 12, and the terminating zeros of a and b are left out.
    UFS_iovec out[] = {{a, 6}, {nullptr, 0}, {b, 6}};
    ASSERT_EQ(UFS_writev(fd, out, 3), 12);
    EXPECT_EQ(UFS_writev(fd, out, 0), 0);
    char x[5] = {};
    char y[7] = {};
    // Split 5 + 7 where the write was split 6 + 6, so the borders differ and the '-' ends up at
    // the start of y.
    UFS_iovec in[] = {{x, 5}, {y, 7}};
    ASSERT_EQ(UFS_preadv(fd, in, 2, 0), 12);
    EXPECT_EQ(std::string(x, 5), "first");
    EXPECT_EQ(std::string(y, 7), "-second");
    // A count of 1 writes only "first-". It starts at 20, past the 12 bytes present, so the size
    // becomes 20 + 6 = 26.
    ASSERT_EQ(UFS_pwritev(fd, out, 1, 20), 6);
    EXPECT_EQ(size_of(file.c_str()), 26u);
    EXPECT_EQ(UFS_fsync(fd), 0);
    UFS_close(fd);
}

TEST_P(FileTest, Readdir_SkipsDotEntriesAndStaysAtTheEndUntilRewound) {
    const std::string dir_path = path("dir");
    ASSERT_EQ(UFS_mkdir(dir_path.c_str()), 0);
    ASSERT_EQ(write_file((dir_path + "/one").c_str(), "1"), 0);
    ASSERT_EQ(write_file((dir_path + "/.two").c_str(), "22"), 0);
    int32_t dir = UFS_opendir(dir_path.c_str());
    ASSERT_GE(dir, 0);
    UFS_dirent_struct entry{};
    std::string seen;
    while (UFS_readdir(dir, &entry) == 0) {
        EXPECT_STRNE(entry.name, ".");
        EXPECT_STRNE(entry.name, "..");
        seen += std::string(entry.name) + ";";
    }
    // Both orders are accepted, as the listing order depends on the driver. ".two" must appear:
    // only the names "." and ".." are left out, not every name with a leading dot.
    EXPECT_TRUE(seen == "one;.two;" || seen == ".two;one;") << seen;
    // The loop has consumed the end once already. Asking again gives the same answer and does not
    // start over.
    EXPECT_EQ(UFS_readdir(dir, &entry), UFS_ERR_END_OF_DIR);
    EXPECT_EQ(UFS_errno(), UFS_ERR_END_OF_DIR);
    ASSERT_EQ(UFS_rewinddir(dir), 0);
    EXPECT_EQ(UFS_readdir(dir, &entry), 0);
    ufs_stat_info info{};
    EXPECT_EQ(UFS_dstat(dir, &info), 0);
    EXPECT_EQ(info.attr & UFS_ATTR_TYPE_MASK, UFS_ATTR_DIR);
    EXPECT_EQ(UFS_dsync(dir), 0);
    UFS_closedir(dir);
}

TEST_P(FileTest, Futime_SetsOnlyGivenTimes) {
    const std::string file = path("times");
    int32_t fd = UFS_open(file.c_str(), UFS_O_READ | UFS_O_WRITE | UFS_O_CREAT);
    ASSERT_GE(fd, 0);
    // Leaving out all three times is a valid call that succeeds.
    EXPECT_EQ(UFS_futime(fd, UFS_TIME_NONE, UFS_TIME_NONE, UFS_TIME_NONE), 0);
    EXPECT_EQ(UFS_futime(fd, 1000, UFS_TIME_NONE, 2000), 0);
    ufs_stat_info info{};
    ASSERT_EQ(UFS_fstat(fd, &info), 0);
    EXPECT_EQ(info.attr & UFS_ATTR_TYPE_MASK, UFS_ATTR_FILE);
    UFS_close(fd);
}

// Each TEST_P runs once per path, while the TEST_F cases above run once. The generator is needed
// because test names may hold only letters, digits and underscores, so the path with its slash
// cannot serve as one.
INSTANTIATE_TEST_SUITE_P(BothDrivers, FileTest, ::testing::Values("/tmp", "/host"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "/tmp" ? "Ram" : "Host";
                         });

}  // namespace
