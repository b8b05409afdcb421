// The in-process locks of the SQLite file layer: entries per path and the
// lock and unlock rules, state by state.

#include "engine/platform/sql/sql_ufs_lock_list.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/platform/os/tsk.h"

namespace {

// Checks the in-process lock bookkeeping that the SQLite file layer uses in place of operating
// system locks. Opens of one path share an entry, which counts the opens and the files holding a
// lock and records the path's lock level, while each open file keeps its own level in a byte that
// the lock calls update. The two table tests write a starting state straight into the entry, make
// a single call and compare entry and file afterwards. The remaining tests go through real
// acquire, lock and release sequences.
constexpr uint8_t kNone = SQLITE_LOCK_NONE;
constexpr uint8_t kShared = SQLITE_LOCK_SHARED;
constexpr uint8_t kReserved = SQLITE_LOCK_RESERVED;
constexpr uint8_t kPending = SQLITE_LOCK_PENDING;
constexpr uint8_t kExclusive = SQLITE_LOCK_EXCLUSIVE;

class SqlUfsLockListTest : public ::testing::Test {
protected:
    // Runs once, before the first SetUp, so the task layer is up by the time an entry is acquired.
    static void SetUpTestSuite() { TSK_pwrp(); }

    void SetUp() override {
        entry_ = sql_ufs_lock_acquire("/data/db");
        ASSERT_NE(entry_, nullptr);
    }

    void TearDown() override {
        uint8_t level = kNone;
        // The table tests leave made-up counts and levels in the entry. Clearing them together
        // with a file level of none gives release a matching state, in which it only has to drop
        // the open made by SetUp.
        entry_->sharers = 0;
        entry_->level = kNone;
        sql_ufs_lock_release(entry_, &level);
    }

    sql_ufs_lock_entry* entry_ = nullptr;
};

TEST_F(SqlUfsLockListTest, Entries_AreSharedByPathAndFreedAfterTheLastClose) {
    sql_ufs_lock_entry* again = sql_ufs_lock_acquire("/data/db");
    EXPECT_EQ(again, entry_);
    sql_ufs_lock_entry* other = sql_ufs_lock_acquire("/data/other");
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, entry_);

    // Peek looks the path up and fills a local copy. Checking by path avoids touching an entry
    // pointer that the last release may have freed.
    sql_ufs_lock_entry view{};
    ASSERT_TRUE(sql_ufs_lock_peek("/data/db", &view));
    EXPECT_EQ(view.opens, 2);
    uint8_t level = kNone;
    sql_ufs_lock_release(again, &level);
    ASSERT_TRUE(sql_ufs_lock_peek("/data/db", &view));
    EXPECT_EQ(view.opens, 1);

    sql_ufs_lock_release(other, &level);
    // The only open of this path is gone, so the entry no longer exists, whereas /data/db lives on
    // through the open held by the fixture.
    EXPECT_FALSE(sql_ufs_lock_peek("/data/other", &view));
    EXPECT_EQ(sql_ufs_lock_acquire(nullptr), nullptr);
}

TEST_F(SqlUfsLockListTest, Lock_FollowsTheRulesStateByState) {
    struct Case {
        const char* label;
        int sharers;
        uint8_t entry_level;
        uint8_t file_level;
        int wanted;
        int expected;
        uint8_t file_after;
        uint8_t entry_after;
        int sharers_after;
    };
    // The sharer count includes the file under test once it holds shared or more. In "exclusive
    // with another reader" a reserved file meets 2 sharers: the call answers busy, yet file and
    // entry both move up to pending. That keeps new readers out, and the same file can ask again
    // once the other has left.
    const Case cases[] = {
        {"shared from none", 0, kNone, kNone, kShared, SQLITE_OK, kShared, kNone, 1},
        {"shared beside a reserved", 1, kReserved, kNone, kShared, SQLITE_OK, kShared, kReserved,
         2},
        {"shared while pending", 1, kPending, kNone, kShared, SQLITE_BUSY, kNone, kPending, 1},
        {"shared while exclusive", 1, kExclusive, kNone, kShared, SQLITE_BUSY, kNone, kExclusive,
         1},
        {"same level", 1, kNone, kShared, kShared, SQLITE_OK, kShared, kNone, 1},
        {"reserved from shared", 1, kNone, kShared, kReserved, SQLITE_OK, kReserved, kReserved, 1},
        {"reserved taken by another", 2, kReserved, kShared, kReserved, SQLITE_BUSY, kShared,
         kReserved, 2},
        {"reserved from none", 0, kNone, kNone, kReserved, SQLITE_MISUSE, kNone, kNone, 0},
        {"exclusive alone", 1, kReserved, kReserved, kExclusive, SQLITE_OK, kExclusive, kExclusive,
         1},
        {"exclusive straight from shared", 1, kNone, kShared, kExclusive, SQLITE_OK, kExclusive,
         kExclusive, 1},
        {"exclusive with another reader", 2, kReserved, kReserved, kExclusive, SQLITE_BUSY,
         kPending, kPending, 2},
        {"exclusive from pending", 1, kPending, kPending, kExclusive, SQLITE_OK, kExclusive,
         kExclusive, 1},
        {"pending asked for", 1, kNone, kShared, kPending, SQLITE_MISUSE, kShared, kNone, 1},
        {"below the held level", 1, kReserved, kReserved, kShared, SQLITE_MISUSE, kReserved,
         kReserved, 1},
        {"above exclusive", 1, kNone, kShared, 5, SQLITE_MISUSE, kShared, kNone, 1},
    };
    // One entry serves all rows, so its count and level are overwritten each time and nothing
    // carries over from the row before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        entry_->sharers = c.sharers;
        entry_->level = c.entry_level;
        uint8_t file_level = c.file_level;
        EXPECT_EQ(sql_ufs_lock(entry_, &file_level, c.wanted), c.expected);
        EXPECT_EQ(file_level, c.file_after);
        EXPECT_EQ(entry_->level, c.entry_after);
        EXPECT_EQ(entry_->sharers, c.sharers_after);
    }
    uint8_t file_level = kNone;
    EXPECT_EQ(sql_ufs_lock(nullptr, &file_level, kShared), SQLITE_MISUSE);
}

TEST_F(SqlUfsLockListTest, Unlock_LowersFileAndEntry) {
    struct Case {
        const char* label;
        int sharers;
        uint8_t entry_level;
        uint8_t file_level;
        int level;
        uint8_t file_after;
        uint8_t entry_after;
        int sharers_after;
    };
    // Giving up a lock must not disturb another holder's. In "shared to none" the reserved level
    // belongs to the other file, so the entry stays reserved and the sharers only go from 2 to 1.
    // Asking for the level already held changes nothing and still answers OK.
    const Case cases[] = {
        {"exclusive to shared", 1, kExclusive, kExclusive, kShared, kShared, kShared, 1},
        {"exclusive to none", 1, kExclusive, kExclusive, kNone, kNone, kNone, 0},
        {"reserved to shared", 2, kReserved, kReserved, kShared, kShared, kShared, 2},
        {"shared to none", 2, kReserved, kShared, kNone, kNone, kReserved, 1},
        {"not below the held level", 1, kNone, kShared, kShared, kShared, kNone, 1},
        {"nothing held", 0, kNone, kNone, kNone, kNone, kNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        entry_->sharers = c.sharers;
        entry_->level = c.entry_level;
        uint8_t file_level = c.file_level;
        EXPECT_EQ(sql_ufs_unlock(entry_, &file_level, c.level), SQLITE_OK);
        EXPECT_EQ(file_level, c.file_after);
        EXPECT_EQ(entry_->level, c.entry_after);
        EXPECT_EQ(entry_->sharers, c.sharers_after);
    }
}

TEST_F(SqlUfsLockListTest, Release_LeavesTheHeldLevel) {
    // Same path, so this is the fixture's own entry with a second open. The two level bytes are
    // what keep reader and writer apart.
    sql_ufs_lock_entry* writer = sql_ufs_lock_acquire("/data/db");
    uint8_t reader_level = kNone;
    uint8_t writer_level = kNone;
    ASSERT_EQ(sql_ufs_lock(entry_, &reader_level, kShared), SQLITE_OK);
    ASSERT_EQ(sql_ufs_lock(writer, &writer_level, kShared), SQLITE_OK);
    ASSERT_EQ(sql_ufs_lock(writer, &writer_level, kReserved), SQLITE_OK);
    // Releases while reserved is still held. Release has to give up the lock first, which takes
    // sharers and opens from 2 to 1 and frees the reserved level.
    sql_ufs_lock_release(writer, &writer_level);
    EXPECT_EQ(writer_level, kNone);
    EXPECT_EQ(entry_->level, kNone);
    EXPECT_EQ(entry_->sharers, 1);
    EXPECT_EQ(entry_->opens, 1);
    // This would answer busy if the writer's reserved level had stayed behind, and exclusive below
    // would stop at pending if its share had.
    EXPECT_EQ(sql_ufs_lock(entry_, &reader_level, kReserved), SQLITE_OK);
    EXPECT_EQ(sql_ufs_lock(entry_, &reader_level, kExclusive), SQLITE_OK);
    EXPECT_EQ(sql_ufs_lock_level(entry_), kExclusive);
}

}  // namespace
