// The SQLite file layer "UFS", driven through SQLite's own file-system and
// file interfaces as SQLite would call them.

#include "engine/platform/sql/sql_ufs_sqlite3.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cctype>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "engine/platform/cnv/utl_time.h"
#include "engine/platform/cnv/utl_time_test_hooks.h"
#include "engine/platform/sql/sql_ufs_lock_list.h"
#include "engine/platform/sql/tests/sql_test_support.h"

namespace {

// Tests the "UFS" file layer by calling the function tables that SQLite itself would use: the
// file-system calls for opening, deleting and asking about names, and the per-file calls for
// reading, writing and locking. LayerFile holds one file opened that way and closes it at the end
// of its scope. The tests check what each call answers and compare it with what the unified file
// system then shows. The final tests run whole databases through the SQLite library on top of the
// same layer.
constexpr int kReadWriteCreate = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MAIN_DB;
constexpr int kReadOnly = SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB;

// One open file of the layer, closed at the end of its scope.
class LayerFile {
public:
    // SQLite leaves the memory of a file object to the caller and states its size in szOsFile. The
    // layer builds its object inside this buffer, so the buffer must stay in place while the file
    // is open.
    LayerFile() : storage_(static_cast<size_t>(sql_ufs_vfs()->szOsFile)) {}
    ~LayerFile() { close(); }
    // A copy would close the same underlying file a second time from its destructor.
    LayerFile(const LayerFile&) = delete;
    LayerFile& operator=(const LayerFile&) = delete;

    int open(const char* name, int flags) {
        sqlite3_vfs* vfs = sql_ufs_vfs();
        const int status = vfs->xOpen(vfs, name, file(), flags, nullptr);
        // Only a successful open is remembered. After a failed one the method table may not be
        // usable, so close must not go through it.
        open_ = status == SQLITE_OK;
        return status;
    }
    int close() {
        if (!open_) return SQLITE_OK;
        // Cleared before the call, so the destructor does nothing after an explicit close, even if
        // that close failed.
        open_ = false;
        return file()->pMethods->xClose(file());
    }
    sqlite3_file* file() { return reinterpret_cast<sqlite3_file*>(storage_.data()); }
    const sqlite3_io_methods* methods() { return file()->pMethods; }
    int lock(int level) { return methods()->xLock(file(), level); }
    int unlock(int level) { return methods()->xUnlock(file(), level); }
    // Answers the level of the shared entry for the path, not the level this file holds: in the
    // pending test below, c holds no lock and still reads exclusive because a has it. The result
    // stays -1 if the layer does not answer.
    int path_level() {
        int level = -1;
        methods()->xFileControl(file(), SQLITE_FCNTL_LOCKSTATE, &level);
        return level;
    }

private:
    std::vector<unsigned char> storage_;
    bool open_ = false;
};

// The clock hook is a plain function without a context argument, so the time it reports has to sit
// in a variable outside it.
int fake_clock_seconds_since_unix = 0;
int fake_clock(struct timespec* now) {
    now->tv_sec = fake_clock_seconds_since_unix;
    now->tv_nsec = 0;
    return 0;
}
int broken_clock(struct timespec*) { return -1; }

class SqlUfsLayerTest : public sql_test::SqlFixture {
protected:
    sqlite3_vfs* vfs() { return sql_ufs_vfs(); }

    // Names at the root of the unified tree that look like the layer's
    // temporary files.
    static std::vector<std::string> temp_files_at_root() {
        std::vector<std::string> names;
        const int32_t dir = UFS_opendir("/");
        // A root that cannot be opened gives the same empty list as a root without temporary
        // files.
        if (dir < 0) return names;
        UFS_dirent_struct entry{};
        while (UFS_readdir(dir, &entry) == 0) {
            const std::string name = entry.name;
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test.
            if (name.rfind("etilqs_", 0) == 0) names.push_back(name);
        }
        UFS_closedir(dir);
        return names;
    }
};

TEST_F(SqlUfsLayerTest, Registration_IsNamedUfsAndNotTheDefault) {
    EXPECT_EQ(sqlite3_vfs_find("UFS"), vfs());
    // A null name asks SQLite for its default file layer. As UFS is not the default, a database
    // reaches it only when the open call names it.
    EXPECT_NE(sqlite3_vfs_find(nullptr), vfs());
    EXPECT_EQ(vfs()->iVersion, 1);
    EXPECT_EQ(vfs()->mxPathname, 256);
    EXPECT_EQ(sql_ufs_pwrp(), SQLITE_OK);  // again: harmless
    EXPECT_EQ(sqlite3_vfs_find("UFS"), vfs());
}

TEST_F(SqlUfsLayerTest, Open_TranslatesSqliteFlags) {
    ASSERT_EQ(write_file("/data/existing", "abc"), 0);
    struct Case {
        const char* name;
        int flags;
        int expected;
    };
    // Without the create flag a missing file is an error, and with create plus exclusive an
    // existing one is. The last two rows show that create makes neither a relative name valid nor
    // a missing parent folder.
    const Case cases[] = {
        {"/data/missing", kReadOnly, SQLITE_CANTOPEN},
        {"/data/missing", SQLITE_OPEN_READWRITE, SQLITE_CANTOPEN},
        {"/data/created", kReadWriteCreate, SQLITE_OK},
        {"/data/existing", kReadWriteCreate | SQLITE_OPEN_EXCLUSIVE, SQLITE_CANTOPEN},
        {"/data/existing", kReadOnly, SQLITE_OK},
        {"relative", kReadWriteCreate, SQLITE_CANTOPEN},
        {"/nowhere/x", kReadWriteCreate, SQLITE_CANTOPEN},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so each file is closed before the next row opens its own.
        LayerFile file;
        EXPECT_EQ(file.open(c.name, c.flags), c.expected) << c.name << " flags " << c.flags;
    }
    EXPECT_EQ(UFS_file_exists("/data/created"), 1);
    EXPECT_EQ(UFS_file_exists("/data/missing"), 0);
}

TEST_F(SqlUfsLayerTest, Open_ReadOnlyFileRefusesWrites) {
    ASSERT_EQ(write_file("/data/ro", "abc"), 0);
    LayerFile file;
    ASSERT_EQ(file.open("/data/ro", kReadOnly), SQLITE_OK);
    // The open succeeded, so the refusal appears only at the write. The layer reports it with
    // SQLite's "full" code, and the content read back is unchanged.
    EXPECT_EQ(file.methods()->xWrite(file.file(), "x", 1, 0), SQLITE_FULL);
    EXPECT_EQ(read_file("/data/ro"), "abc");
}

TEST_F(SqlUfsLayerTest, Open_DeleteOnCloseRemovesTheFile) {
    LayerFile file;
    // The file is visible under its name while open and is removed by the close, not by the open.
    ASSERT_EQ(file.open("/data/doomed", kReadWriteCreate | SQLITE_OPEN_DELETEONCLOSE), SQLITE_OK);
    EXPECT_EQ(UFS_file_exists("/data/doomed"), 1);
    EXPECT_EQ(file.close(), SQLITE_OK);
    EXPECT_EQ(UFS_file_exists("/data/doomed"), 0);
}

TEST_F(SqlUfsLayerTest, Open_SecondWriterIsRefusedWhileReadersShareTheEntry) {
    {
        // A second open for writing is refused by the open itself, before any lock is asked for.
        // The inner scope closes the writer so that the readers below start without it.
        LayerFile writer;
        ASSERT_EQ(writer.open("/data/db", kReadWriteCreate), SQLITE_OK);
        LayerFile second;
        EXPECT_EQ(second.open("/data/db", SQLITE_OPEN_READWRITE | SQLITE_OPEN_MAIN_DB),
                  SQLITE_CANTOPEN);
    }
    LayerFile reader_a;
    LayerFile reader_b;
    ASSERT_EQ(reader_a.open("/data/db", kReadOnly), SQLITE_OK);
    ASSERT_EQ(reader_b.open("/data/db", kReadOnly), SQLITE_OK);
    sql_ufs_lock_entry entry{};
    ASSERT_TRUE(sql_ufs_lock_peek("/data/db", &entry));
    EXPECT_EQ(entry.opens, 2);
    reader_a.close();
    ASSERT_TRUE(sql_ufs_lock_peek("/data/db", &entry));
    EXPECT_EQ(entry.opens, 1);
    reader_b.close();
    // The entry goes away with the last open of the path.
    EXPECT_FALSE(sql_ufs_lock_peek("/data/db", &entry));
}

TEST_F(SqlUfsLayerTest, Lock_PendingKeepsNewReadersOutUntilTheOtherSharerLeaves) {
    ASSERT_EQ(write_file("/data/db", "x"), 0);
    LayerFile a;
    LayerFile b;
    LayerFile c;
    ASSERT_EQ(a.open("/data/db", kReadOnly), SQLITE_OK);
    ASSERT_EQ(b.open("/data/db", kReadOnly), SQLITE_OK);
    ASSERT_EQ(c.open("/data/db", kReadOnly), SQLITE_OK);

    ASSERT_EQ(a.lock(SQLITE_LOCK_SHARED), SQLITE_OK);
    ASSERT_EQ(b.lock(SQLITE_LOCK_SHARED), SQLITE_OK);
    // Reserved can be held beside readers but only by one file, so b is refused below. The check
    // through b reports the reserved lock that a holds, as it looks at the path and not at b's own
    // level.
    ASSERT_EQ(a.lock(SQLITE_LOCK_RESERVED), SQLITE_OK);
    EXPECT_EQ(b.lock(SQLITE_LOCK_RESERVED), SQLITE_BUSY);
    int reserved = 0;
    b.methods()->xCheckReservedLock(b.file(), &reserved);
    EXPECT_EQ(reserved, 1);

    // With a and b both sharing, exclusive is refused, but a is left at pending. That is why c,
    // asking for a first shared lock, is now turned away.
    EXPECT_EQ(a.lock(SQLITE_LOCK_EXCLUSIVE), SQLITE_BUSY);
    EXPECT_EQ(a.path_level(), SQLITE_LOCK_PENDING);
    EXPECT_EQ(c.lock(SQLITE_LOCK_SHARED), SQLITE_BUSY);

    // Once b leaves, a is the only sharer and its repeated request goes through. Without the
    // pending step, new readers could keep arriving and hold it off for good.
    EXPECT_EQ(b.unlock(SQLITE_LOCK_NONE), SQLITE_OK);
    EXPECT_EQ(a.lock(SQLITE_LOCK_EXCLUSIVE), SQLITE_OK);
    EXPECT_EQ(c.path_level(), SQLITE_LOCK_EXCLUSIVE);

    // Going down to shared ends the exclusive level on the path, so c gets in while a is still
    // reading.
    EXPECT_EQ(a.unlock(SQLITE_LOCK_SHARED), SQLITE_OK);
    EXPECT_EQ(c.lock(SQLITE_LOCK_SHARED), SQLITE_OK);
    EXPECT_EQ(a.unlock(SQLITE_LOCK_NONE), SQLITE_OK);
    a.methods()->xCheckReservedLock(a.file(), &reserved);
    EXPECT_EQ(reserved, 0);
}

TEST_F(SqlUfsLayerTest, Close_LeavesTheLockSoOthersCanWrite) {
    ASSERT_EQ(write_file("/data/db", "x"), 0);
    LayerFile a;
    LayerFile b;
    ASSERT_EQ(a.open("/data/db", kReadOnly), SQLITE_OK);
    ASSERT_EQ(b.open("/data/db", kReadOnly), SQLITE_OK);
    ASSERT_EQ(a.lock(SQLITE_LOCK_SHARED), SQLITE_OK);
    ASSERT_EQ(a.lock(SQLITE_LOCK_RESERVED), SQLITE_OK);
    ASSERT_EQ(b.lock(SQLITE_LOCK_SHARED), SQLITE_OK);
    // Closes without unlocking first. If the lock stayed behind, b's reserved request would answer
    // busy, and a's leftover share would keep b from exclusive.
    EXPECT_EQ(a.close(), SQLITE_OK);
    EXPECT_EQ(b.lock(SQLITE_LOCK_RESERVED), SQLITE_OK);
    EXPECT_EQ(b.lock(SQLITE_LOCK_EXCLUSIVE), SQLITE_OK);
}

TEST_F(SqlUfsLayerTest, TempFile_IsMadeAtTheRootAndGoneAfterClose) {
    LayerFile file;
    // SQLite asks for a temporary file by passing a null name, and the layer makes up a name
    // itself. The delete-on-close flag makes the file disappear again.
    ASSERT_EQ(
        file.open(nullptr, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE |
                               SQLITE_OPEN_DELETEONCLOSE | SQLITE_OPEN_TEMP_JOURNAL),
        SQLITE_OK);
    const std::vector<std::string> names = temp_files_at_root();
    ASSERT_EQ(names.size(), 1u);
    // The prefix has 7 characters and 6 digits follow, 13 in all.
    ASSERT_EQ(names[0].size(), strlen("etilqs_") + 6);
    for (size_t i = strlen("etilqs_"); i < names[0].size(); ++i) {
        EXPECT_TRUE(isdigit(static_cast<unsigned char>(names[0][i]))) << names[0];
    }
    EXPECT_EQ(file.methods()->xWrite(file.file(), "temp", 4, 0), SQLITE_OK);
    EXPECT_EQ(file.close(), SQLITE_OK);
    EXPECT_TRUE(temp_files_at_root().empty());
}

TEST_F(SqlUfsLayerTest, Delete_RemovesAndAcceptsAMissingFile) {
    ASSERT_EQ(write_file("/data/db-journal", "j"), 0);
    EXPECT_EQ(vfs()->xDelete(vfs(), "/data/db-journal", 1), SQLITE_OK);
    EXPECT_EQ(UFS_file_exists("/data/db-journal"), 0);
    // A file that is already gone counts as deleted, and so does one in a folder that does not
    // exist. Only a name that exists and cannot be removed is an error, as the non-empty folder
    // below shows.
    EXPECT_EQ(vfs()->xDelete(vfs(), "/data/db-journal", 0), SQLITE_OK);
    EXPECT_EQ(vfs()->xDelete(vfs(), "/nowhere/db-journal", 0), SQLITE_OK);
    ASSERT_EQ(UFS_mkpath("/data/full/inner"), 0);
    EXPECT_EQ(vfs()->xDelete(vfs(), "/data/full", 0), SQLITE_IOERR_DELETE);
}

TEST_F(SqlUfsLayerTest, Access_AsksTheUnifiedFileSystem) {
    ASSERT_EQ(write_file("/data/rw", "x"), 0);
    ASSERT_EQ(write_file("/data/ro", "x"), 0);
    // The read-only mark affects just the read-write question; the file still exists and can be
    // read.
    ASSERT_EQ(UFS_set_attr("/data/ro", UFS_ATTR_READONLY), 0);
    struct Case {
        const char* name;
        int kind;
        int expected;
    };
    const Case cases[] = {
        {"/data/rw", SQLITE_ACCESS_EXISTS, 1},    {"/data/rw", SQLITE_ACCESS_READWRITE, 1},
        {"/data/rw", SQLITE_ACCESS_READ, 1},      {"/data/ro", SQLITE_ACCESS_EXISTS, 1},
        {"/data/ro", SQLITE_ACCESS_READWRITE, 0}, {"/data/ro", SQLITE_ACCESS_READ, 1},
        {"/data/none", SQLITE_ACCESS_EXISTS, 0},  {"/data/none", SQLITE_ACCESS_READ, 0},
    };
    for (const Case& c : cases) {
        int out = -1;
        EXPECT_EQ(vfs()->xAccess(vfs(), c.name, c.kind, &out), SQLITE_OK);
        EXPECT_EQ(out, c.expected) << c.name << " kind " << c.kind;
    }
    int out = -1;
    // 7 is none of the access kinds in the table. The call fails but still sets the output to 0,
    // so a caller that ignores the error sees "no access".
    EXPECT_EQ(vfs()->xAccess(vfs(), "/data/rw", 7, &out), SQLITE_ERROR);
    EXPECT_EQ(out, 0);
    // Takes the read-only mark off again before the fixture clears its folders away.
    UFS_set_attr("/data/ro", 0);
}

TEST_F(SqlUfsLayerTest, FullPathname_CopiesOrCutsAndFails) {
    // A buffer of 256 bytes holds 255 characters and the closing zero. The 256-character name is
    // one too long: it is cut to 255, still terminated, and reported as an error.
    const std::string fits(255, 'a');
    const std::string too_long(256, 'b');
    std::vector<char> out(256, '#');
    EXPECT_EQ(vfs()->xFullPathname(vfs(), "/data/x.db", 256, out.data()), SQLITE_OK);
    EXPECT_STREQ(out.data(), "/data/x.db");
    EXPECT_EQ(vfs()->xFullPathname(vfs(), fits.c_str(), 256, out.data()), SQLITE_OK);
    EXPECT_EQ(std::string(out.data()), fits);
    EXPECT_EQ(vfs()->xFullPathname(vfs(), too_long.c_str(), 256, out.data()), SQLITE_ERROR);
    EXPECT_EQ(std::string(out.data()), too_long.substr(0, 255));
    // With a size of 0 there is no room even for the terminator, so the byte must stay as it was.
    char untouched = '#';
    EXPECT_EQ(vfs()->xFullPathname(vfs(), "/x", 0, &untouched), SQLITE_ERROR);
    EXPECT_EQ(untouched, '#');
}

TEST_F(SqlUfsLayerTest, RandomnessAndSleep_AnswerWhatTheyDid) {
    std::vector<char> buffer(64, 0);
    EXPECT_EQ(vfs()->xRandomness(vfs(), 64, buffer.data()), 64);
    // 64 random bytes are all zero with a chance of 1 in 2^512, so an unchanged buffer means that
    // nothing was filled in.
    EXPECT_NE(buffer, std::vector<char>(64, 0));
    // Times are in microseconds and are rounded up to whole milliseconds, with the time really
    // waited as the answer: 1 becomes 1000, 1500 becomes 2000 and 0 stays 0.
    EXPECT_EQ(vfs()->xSleep(vfs(), 1), 1000);
    EXPECT_EQ(vfs()->xSleep(vfs(), 1500), 2000);
    EXPECT_EQ(vfs()->xSleep(vfs(), 0), 0);
}

TEST_F(SqlUfsLayerTest, CurrentTime_IsTheJulianDayOfTheEngineClock) {
    struct Case {
        int unix_seconds;
        double julian_day;
    };
    // A Julian day starts at noon, and the Unix epoch is day 2440587.5. For the first row
    // 631065600 / 86400 = 7304 days, and 7304 + 2440587.5 = 2447891.5. Adding 43200 seconds adds
    // half a day.
    const Case cases[] = {
        {631065600, 2447891.5},          // 1989-12-31 00:00:00 UTC
        {631065600 + 43200, 2447892.0},  // noon
        {946684800, 2451544.5},          // 2000-01-01 00:00:00 UTC
    };
    for (const Case& c : cases) {
        fake_clock_seconds_since_unix = c.unix_seconds;
        utl_set_realtime_clock(fake_clock);
        double day = 0;
        EXPECT_EQ(vfs()->xCurrentTime(vfs(), &day), SQLITE_OK);
        EXPECT_DOUBLE_EQ(day, c.julian_day);
    }
    utl_set_realtime_clock(broken_clock);
    double day = 0;
    EXPECT_EQ(vfs()->xCurrentTime(vfs(), &day), SQLITE_ERROR);
    // Takes the broken clock out again, so tests that run later do not get it.
    utl_set_realtime_clock(nullptr);
}

TEST_F(SqlUfsLayerTest, LastError_GivesTheThreadsUfsErrorText) {
    // The failed open is what sets the error that the calls below read. Another file-system call
    // in between could replace it.
    ASSERT_EQ(UFS_open("/data/none", UFS_O_READ), UFS_ERR_FILE_NOT_FOUND);
    char buffer[32];
    EXPECT_EQ(vfs()->xGetLastError(vfs(), 0, nullptr), 1);
    EXPECT_EQ(vfs()->xGetLastError(vfs(), sizeof(buffer), buffer), 0);
    EXPECT_STREQ(buffer, "File Not Found");
    memset(buffer, '#', sizeof(buffer));
    // The text is cut to the 4 bytes of room without a terminator, so the fifth byte is still the
    // filler. The answer 1 tells the caller that the buffer must not be used as a C string.
    EXPECT_EQ(vfs()->xGetLastError(vfs(), 4, buffer), 1);
    EXPECT_EQ(std::string(buffer, 5), "File#");
    // Exactly as long as the text: no room for the terminator.
    EXPECT_EQ(vfs()->xGetLastError(vfs(), 14, buffer), 1);
}

TEST_F(SqlUfsLayerTest, ReadWrite_ShortReadFillsZeros) {
    LayerFile file;
    ASSERT_EQ(file.open("/data/f", kReadWriteCreate), SQLITE_OK);
    ASSERT_EQ(file.methods()->xWrite(file.file(), "0123456789", 10, 0), SQLITE_OK);
    // Overwrites offsets 4 and 5 in the middle, so the content becomes 0123AB6789 and the length
    // stays 10.
    ASSERT_EQ(file.methods()->xWrite(file.file(), "AB", 2, 4), SQLITE_OK);

    char buffer[16];
    memset(buffer, '#', sizeof(buffer));
    EXPECT_EQ(file.methods()->xRead(file.file(), buffer, 6, 2), SQLITE_OK);
    EXPECT_EQ(std::string(buffer, 6), "23AB67");
    memset(buffer, '#', sizeof(buffer));
    // Only 10 of the 16 bytes exist. SQLite expects the rest to be filled with zeros along with
    // this code, because it goes on to use the whole buffer.
    EXPECT_EQ(file.methods()->xRead(file.file(), buffer, 16, 0), SQLITE_IOERR_SHORT_READ);
    EXPECT_EQ(std::string(buffer, 16), std::string("0123AB6789") + std::string(6, '\0'));
    memset(buffer, '#', sizeof(buffer));
    // Starts 90 bytes past the end, so nothing is read and the whole buffer is zeros.
    EXPECT_EQ(file.methods()->xRead(file.file(), buffer, 4, 100), SQLITE_IOERR_SHORT_READ);
    EXPECT_EQ(std::string(buffer, 4), std::string(4, '\0'));
}

TEST_F(SqlUfsLayerTest, TruncateAndFileSize_KeepTheDescriptorPosition) {
    LayerFile file;
    ASSERT_EQ(file.open("/data/f", kReadWriteCreate), SQLITE_OK);
    std::string data(100, 'z');
    ASSERT_EQ(file.methods()->xWrite(file.file(), data.data(), 100, 0), SQLITE_OK);
    sqlite3_int64 size = 0;
    EXPECT_EQ(file.methods()->xFileSize(file.file(), &size), SQLITE_OK);
    EXPECT_EQ(size, 100);
    EXPECT_EQ(file.methods()->xTruncate(file.file(), 40), SQLITE_OK);
    EXPECT_EQ(file.methods()->xFileSize(file.file(), &size), SQLITE_OK);
    EXPECT_EQ(size, 40);
    // Asks by path instead of through the open file, so the truncation is seen in the file system
    // itself.
    EXPECT_EQ(size_of("/data/f"), 40u);
    EXPECT_EQ(file.methods()->xTruncate(file.file(), 0), SQLITE_OK);
    EXPECT_EQ(file.methods()->xFileSize(file.file(), &size), SQLITE_OK);
    EXPECT_EQ(size, 0);
}

TEST_F(SqlUfsLayerTest, FileMethods_FixedAnswers) {
    LayerFile file;
    ASSERT_EQ(file.open("/data/f", kReadWriteCreate), SQLITE_OK);
    EXPECT_EQ(file.methods()->iVersion, 1);
    EXPECT_EQ(file.methods()->xSectorSize(file.file()), 512);
    EXPECT_EQ(file.methods()->xDeviceCharacteristics(file.file()), 0);
    int dummy = 0;
    // Unlike the lock-state question used by path_level, this request is not handled. SQLite takes
    // this code to mean "not supported" and carries on.
    EXPECT_EQ(file.methods()->xFileControl(file.file(), SQLITE_FCNTL_SIZE_HINT, &dummy),
              SQLITE_NOTFOUND);
    for (int flags :
         {SQLITE_SYNC_NORMAL, SQLITE_SYNC_FULL, SQLITE_SYNC_NORMAL | SQLITE_SYNC_DATAONLY, 0}) {
        EXPECT_EQ(file.methods()->xSync(file.file(), flags), SQLITE_OK) << flags;
    }
}

TEST_F(SqlUfsLayerTest, Database_LivesInTheUnifiedFileSystem) {
    sqlite3* db = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2("/data/real.db", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "UFS"),
        SQLITE_OK);
    // SQLite's own exec runs every statement in the text, unlike the wrapper's, which stops after
    // the first.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t(a); INSERT INTO t VALUES (42);", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
    EXPECT_TRUE(std::filesystem::exists(data_dir() / "data" / "real.db"));
    EXPECT_GT(size_of("/data/real.db"), 0u);
    // In SQLite's default journal mode the rollback journal is deleted at commit, so none may be
    // left. This exercises the layer's delete call in real use.
    EXPECT_EQ(UFS_file_exists("/data/real.db-journal"), 0);

    // A new connection has no cached pages, so the value 42 has to come from the file.
    ASSERT_EQ(sqlite3_open_v2("/data/real.db", &db, SQLITE_OPEN_READONLY, "UFS"), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT a FROM t", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 42);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(SqlUfsLayerTest, Database_WalNeedsTheExclusiveLockingMode) {
    sqlite3* db = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2("/data/wal.db", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "UFS"),
        SQLITE_OK);
    // The locking mode must be set before the journal mode. The layer's file methods are version
    // 1, which has no shared memory calls, so SQLite can use WAL only while it holds the file
    // exclusively and keeps the index in its own memory.
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA locking_mode = exclusive; PRAGMA journal_mode = wal;"
                           "CREATE TABLE t(a); INSERT INTO t VALUES (1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Checked while the database is open, because SQLite normally folds the log into the database
    // and deletes it when the last connection closes.
    EXPECT_EQ(UFS_file_exists("/data/wal.db-wal"), 1);
    ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
}

}  // namespace
