// The versioned open: creating, checking, upgrading and refusing databases
// by their user_version.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "engine/platform/sql/sql.h"
#include "engine/platform/sql/tests/sql_test_support.h"

namespace {

constexpr char kPath[] = "/data/charts.db";
// The tests store 79 for an older file and 81 for a newer one, one step to either side of this.
constexpr uint32_t kChartVersion = 80;

// What the callbacks saw and how they answer.
struct Calls {
    int creates = 0;
    bool create_in_transaction = false;
    bool create_answer = true;
    std::vector<std::pair<uint32_t, uint32_t>> upgrades;
    uint8_t upgrade_answer = 1;
    bool upgrade_sets_version = true;
    std::vector<std::pair<uint32_t, uint32_t>> downgrades;
    uint8_t downgrade_answer = 1;
    int corrupts = 0;
    bool corrupt_answer = false;
    bool corrupt_removes = false;
};

// The callbacks are plain functions, so the fixture's Calls reaches them through user_data, which
// chart_init points at calls_.
bool create_schema(SQL_dbhndl_struct** db, void* user_data) {
    auto* calls = static_cast<Calls*>(user_data);
    ++calls->creates;
    // SQLite turns autocommit off between BEGIN and COMMIT, so a 0 here means the caller opened a
    // transaction before calling.
    calls->create_in_transaction = sqlite3_get_autocommit(*db) == 0;
    if (SQL_exec_utf8(*db, "CREATE TABLE chart(id INTEGER PRIMARY KEY, name TEXT)") !=
        SQL_RSLT_DONE)
        return false;
    // The table exists by now, so a false answer leaves the caller real work to undo.
    return calls->create_answer;
}

uint8_t upgrade(SQL_dbhndl_struct** db, uint32_t stored, uint32_t expected, void* user_data) {
    auto* calls = static_cast<Calls*>(user_data);
    calls->upgrades.emplace_back(stored, expected);
    // Skipped in the "version left at 79" case: the callback then claims success while the stored
    // version is still the old one.
    if (calls->upgrade_sets_version) SQL_set_user_version(*db, expected);
    return calls->upgrade_answer;
}

uint8_t downgrade(SQL_dbhndl_struct** db, uint32_t stored, uint32_t expected, void* user_data) {
    auto* calls = static_cast<Calls*>(user_data);
    calls->downgrades.emplace_back(stored, expected);
    SQL_set_user_version(*db, expected);
    return calls->downgrade_answer;
}

bool corrupt(const char* path, void* user_data) {
    auto* calls = static_cast<Calls*>(user_data);
    ++calls->corrupts;
    // Deleting the file lets the next attempt find none and take the create path instead of
    // meeting the same bytes again.
    if (calls->corrupt_removes) SQL_drop_db(path);
    return calls->corrupt_answer;
}

class SqlUserVersionTest : public sql_test::SqlFixture {
protected:
    void TearDown() override {
        // Runs after refused opens too, where db_ is null, so SQL_close has to answer SQL_RSLT_OK
        // for a null handle as well.
        EXPECT_EQ(SQL_close(&db_), SQL_RSLT_OK);
        SqlFixture::TearDown();
    }

    // The chart product database's descriptor.
    SQL_user_version_db_init_type chart_init(const char* path = kPath) {
        // Zeroed, so downgrade and corrupt stay null; a test that wants either sets it on the
        // returned descriptor.
        SQL_user_version_db_init_type init{};
        init.path = path;
        init.version = kChartVersion;
        init.check_first = 1;
        init.exclusive = 1;
        // Points into the fixture, so a test may assign a fresh Calls to calls_ and keep using the
        // same descriptor.
        init.user_data = &calls_;
        init.create = create_schema;
        init.upgrade = upgrade;
        return init;
    }

    // A database at path with one chart row and the given user_version.
    void make_db(uint32_t version, const char* path = kPath) {
        // A local handle, closed before returning, leaves db_ null and the file free for the open
        // under test; FileInUse_IsNotOpenedTwice shows that an open holder gets it refused.
        SQL_dbhndl_struct* db = nullptr;
        ASSERT_EQ(SQL_open_utf8(path, &db, SQL_OPEN_READWRITE | SQL_OPEN_CREATE), SQL_RSLT_OK);
        exec_ok(db, "CREATE TABLE chart(id INTEGER PRIMARY KEY, name TEXT)");
        exec_ok(db, "INSERT INTO chart(name) VALUES ('harbour')");
        ASSERT_EQ(SQL_set_user_version(db, version), 1);
        ASSERT_EQ(SQL_close(&db), SQL_RSLT_OK);
    }

    uint32_t user_version() {
        // A new SQLite database also has user_version 0, so 0 reads as "never set".
        uint32_t version = 0;
        SQL_get_user_version(db_, &version);
        return version;
    }

    Calls calls_;
    SQL_dbhndl_struct* db_ = nullptr;
};

TEST_F(SqlUserVersionTest, MissingDescriptorPartsOpenNothing) {
    SQL_user_version_db_init_type init = chart_init();
    // Each of the three calls lacks one required part: the create callback, then the path, then
    // the descriptor itself.
    init.create = nullptr;
    EXPECT_EQ(SQL_user_version_db_init(&init, &db_), 0);
    init = chart_init(nullptr);
    EXPECT_EQ(SQL_user_version_db_init(&init, &db_), 0);
    EXPECT_EQ(SQL_user_version_db_init(nullptr, &db_), 0);
    EXPECT_EQ(db_, nullptr);
    EXPECT_EQ(UFS_file_exists(kPath), 0);
}

TEST_F(SqlUserVersionTest, MissingFile_IsCreatedInsideAnExclusiveTransaction) {
    SQL_user_version_db_init_type init = chart_init();
    ASSERT_EQ(SQL_user_version_db_init(&init, &db_), 1);
    EXPECT_EQ(calls_.creates, 1);
    EXPECT_TRUE(calls_.create_in_transaction);
    EXPECT_EQ(user_version(), kChartVersion);
    EXPECT_EQ(SQL_table_exists(db_, "chart"), 1);
    EXPECT_EQ(query_int(db_, "SELECT count(*) FROM pragma_journal_mode WHERE journal_mode = 'wal'"),
              1);
    EXPECT_EQ(UFS_file_exists(kPath), 1);

    // Opening it again finds it at the expected version and changes nothing.
    ASSERT_EQ(SQL_close(&db_), SQL_RSLT_OK);
    ASSERT_EQ(SQL_user_version_db_init(&init, &db_), 1);
    // calls_ was not reset, so a count still at 1 proves that the second open did not call create.
    EXPECT_EQ(calls_.creates, 1);
    EXPECT_TRUE(calls_.upgrades.empty());
}

TEST_F(SqlUserVersionTest, WithoutExclusive_UsesThePersistJournal) {
    SQL_user_version_db_init_type init = chart_init();
    init.exclusive = 0;
    ASSERT_EQ(SQL_user_version_db_init(&init, &db_), 1);
    EXPECT_EQ(
        query_int(db_, "SELECT count(*) FROM pragma_journal_mode WHERE journal_mode = 'persist'"),
        1);
}

TEST_F(SqlUserVersionTest, InMemory_UsesTheMemoryJournal) {
    // chart_init still asks for exclusive, which gives a file the wal journal, but SQLite cannot
    // use wal for an in-memory database.
    SQL_user_version_db_init_type init = chart_init(":memory:");
    ASSERT_EQ(SQL_user_version_db_init(&init, &db_), 1);
    EXPECT_EQ(
        query_int(db_, "SELECT count(*) FROM pragma_journal_mode WHERE journal_mode = 'memory'"),
        1);
    EXPECT_EQ(user_version(), kChartVersion);
}

TEST_F(SqlUserVersionTest, FailingCreate_RollsBack) {
    // create_schema still makes its table before it answers false, so the missing table below
    // shows a rollback and not a skipped create.
    calls_.create_answer = false;
    SQL_user_version_db_init_type init = chart_init();
    EXPECT_EQ(SQL_user_version_db_init(&init, &db_), 0);
    // The handle stays open after this failure, unlike after a refused version, so the checks
    // below can query through it.
    ASSERT_NE(db_, nullptr);
    EXPECT_EQ(SQL_table_exists(db_, "chart"), 0);
    EXPECT_EQ(user_version(), 0u);
}

TEST_F(SqlUserVersionTest, OlderVersion_GoesThroughTheUpgrade) {
    struct Case {
        const char* label;
        bool has_upgrade;
        uint8_t answer;
        bool sets_version;
        int expected;
        size_t upgrade_calls;
    };
    // An answer of 1 counts only if the stored version has also reached 80: the second row answers
    // 1, leaves 79 and expects 0. Other answers come back as they are, as 0 and 3 show.
    const Case cases[] = {
        {"upgraded", true, 1, true, 1, 1},
        {"version left at 79", true, 1, false, 0, 1},
        {"upgrade failed", true, 0, true, 0, 1},
        {"upgrade answers 3", true, 3, true, 3, 1},
        {"no upgrade callback", false, 1, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case needs its own file at 79, and make_db's CREATE TABLE would fail on a chart
        // table left by the case before.
        ASSERT_EQ(SQL_drop_db(kPath), 1);
        make_db(79);
        calls_ = Calls{};
        calls_.upgrade_answer = c.answer;
        calls_.upgrade_sets_version = c.sets_version;
        SQL_user_version_db_init_type init = chart_init();
        if (!c.has_upgrade) init.upgrade = nullptr;
        EXPECT_EQ(SQL_user_version_db_init(&init, &db_), c.expected);
        // Must be an ASSERT: with an empty vector, upgrades[0] below would read out of bounds.
        ASSERT_EQ(calls_.upgrades.size(), c.upgrade_calls);
        if (c.upgrade_calls != 0) {
            EXPECT_EQ(calls_.upgrades[0], std::make_pair(79u, 80u));
        }
        EXPECT_EQ(calls_.creates, 0);
        EXPECT_EQ(SQL_close(&db_), SQL_RSLT_OK);
    }
}

TEST_F(SqlUserVersionTest, NewerVersionWithoutDowngrade_IsRefusedAndKept) {
    make_db(81);
    // Comparing whole files also catches changes that no query on the rows would show, such as a
    // journal mode written to the header.
    const std::string before = read_file(kPath);
    SQL_user_version_db_init_type init = chart_init();
    EXPECT_EQ(SQL_user_version_db_init(&init, &db_), 0);
    EXPECT_EQ(db_, nullptr);
    EXPECT_EQ(calls_.creates, 0);
    // Comparing inside EXPECT_TRUE keeps a failure from printing the whole binary file.
    EXPECT_TRUE(read_file(kPath) == before) << "the refused file changed";

    // The user's data is all there.
    ASSERT_EQ(SQL_open(kPath, &db_, SQL_OPEN_READONLY), SQL_RSLT_OK);
    EXPECT_EQ(user_version(), 81u);
    EXPECT_EQ(query_int(db_, "SELECT count(*) FROM chart WHERE name = 'harbour'"), 1);
}

TEST_F(SqlUserVersionTest, NewerVersionWithDowngrade_UsesIt) {
    make_db(81);
    SQL_user_version_db_init_type init = chart_init();
    init.downgrade = downgrade;
    EXPECT_EQ(SQL_user_version_db_init(&init, &db_), 1);
    ASSERT_EQ(calls_.downgrades.size(), 1u);
    EXPECT_EQ(calls_.downgrades[0], std::make_pair(81u, 80u));
    EXPECT_EQ(query_int(db_, "SELECT count(*) FROM chart"), 1);

    ASSERT_EQ(SQL_close(&db_), SQL_RSLT_OK);
    ASSERT_EQ(SQL_drop_db(kPath), 1);
    make_db(81);
    calls_ = Calls{};
    calls_.downgrade_answer = 0;
    // The callback does set the version to 80 here, yet its answer of 0 still makes the open fail.
    EXPECT_EQ(SQL_user_version_db_init(&init, &db_), 0);
}

TEST_F(SqlUserVersionTest, CorruptFileWithoutCallback_IsLeftUnchanged) {
    // A SQLite file starts with a fixed header string, so 8192 bytes of 'j' are reported as not
    // being a database.
    const std::string junk(8192, 'j');
    ASSERT_EQ(write_file(kPath, junk), 0);
    SQL_user_version_db_init_type init = chart_init();
    EXPECT_EQ(SQL_user_version_db_init(&init, &db_), 0);
    EXPECT_EQ(db_, nullptr);
    EXPECT_TRUE(read_file(kPath) == junk) << "the corrupt file changed";
}

TEST_F(SqlUserVersionTest, CorruptCallbackAnsweringTrueWithoutRepair_EndsTheCheck) {
    const std::string junk(8192, 'j');
    ASSERT_EQ(write_file(kPath, junk), 0);
    calls_.corrupt_answer = true;
    SQL_user_version_db_init_type init = chart_init();
    init.corrupt = corrupt;
    EXPECT_EQ(SQL_user_version_db_init(&init, &db_), 0);
    // Each true answer earns another attempt, which meets the same junk, so the callback runs
    // until the retry limit ends the loop with 0.
    EXPECT_EQ(calls_.corrupts, SQL_MAX_CORRUPT_RETRIES);
    EXPECT_TRUE(read_file(kPath) == junk) << "the corrupt file changed";
}

TEST_F(SqlUserVersionTest, CorruptCallbackAnsweringFalse_Answers0) {
    ASSERT_EQ(write_file(kPath, std::string(8192, 'j')), 0);
    SQL_user_version_db_init_type init = chart_init();
    init.corrupt = corrupt;
    EXPECT_EQ(SQL_user_version_db_init(&init, &db_), 0);
    // A false answer stops at once, with no second attempt.
    EXPECT_EQ(calls_.corrupts, 1);
}

TEST_F(SqlUserVersionTest, CorruptCallbackThatRemovesTheFile_GetsAFreshDatabase) {
    ASSERT_EQ(write_file(kPath, std::string(8192, 'j')), 0);
    calls_.corrupt_answer = true;
    calls_.corrupt_removes = true;
    SQL_user_version_db_init_type init = chart_init();
    init.corrupt = corrupt;
    // The first attempt finds junk, the callback deletes it and answers true, and the retry finds
    // no file and creates one at version 80.
    ASSERT_EQ(SQL_user_version_db_init(&init, &db_), 1);
    EXPECT_EQ(calls_.corrupts, 1);
    EXPECT_EQ(calls_.creates, 1);
    EXPECT_EQ(user_version(), kChartVersion);
}

TEST_F(SqlUserVersionTest, FileInUse_IsNotOpenedTwice) {
    make_db(kChartVersion);
    SQL_dbhndl_struct* holder = nullptr;
    ASSERT_EQ(SQL_open(kPath, &holder, SQL_OPEN_READWRITE | SQL_OPEN_PRIVATECACHE), SQL_RSLT_OK);
    // SQLite puts off reading the file until the first statement, so the open alone would not be
    // enough to hold it.
    ASSERT_EQ(query_int(holder, "SELECT count(*) FROM chart"), 1);  // the file is open now
    SQL_user_version_db_init_type init = chart_init();
    // The file is already at version 80, so the refusal comes from the other handle and not from a
    // version mismatch.
    EXPECT_EQ(SQL_user_version_db_init(&init, &db_), 0);
    SQL_close(&holder);
}

}  // namespace
