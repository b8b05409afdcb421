// Durability through the "UFS" file layer: a child process writes
// transactions and is killed (SIGKILL) at a random moment, over and over;
// after each kill another child opens the database, which must pass the
// integrity check and hold every transaction the writer reported as
// committed, each whole.
//
// The test process itself never powers the engine up, so every child starts
// from a copy of a process without the engine's threads.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "engine/platform/env/syc_env.h"
#include "engine/platform/os/tsk.h"
#include "engine/platform/sql/sql.h"
#include "engine/storage/ufs/ufs_vfs.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kRounds = 20;
constexpr int kRowsPerTxn = 3;
constexpr int kExitOk = 0;
constexpr int kExitPowerUp = 10;
constexpr int kExitOpen = 11;
constexpr int kExitSchema = 12;
constexpr int kExitWrite = 13;
constexpr int kExitCheck = 20;
constexpr auto kReportTimeout = std::chrono::seconds(30);

// One database for each journal the writer may use; the file layer carries
// "wal" only in the exclusive locking mode, as it has no shared memory.
struct JournalCase {
    const char* db_path;
    const char* journal_pragma;
    bool exclusive;
};
const JournalCase kJournals[] = {
    {"/data/crash_delete.db", "PRAGMA journal_mode = delete", false},
    {"/data/crash_truncate.db", "PRAGMA journal_mode = truncate", false},
    {"/data/crash_persist.db", "PRAGMA journal_mode = persist", false},
    {"/data/crash_wal.db", "PRAGMA journal_mode = wal", true},
};

// The payload of one row: its length and bytes follow from the transaction
// and the part, and spans one to several pages.
std::string payload_of(int32_t txn, int part) {
    const size_t length = 100 + static_cast<size_t>((txn * 977 + part * 331) % 6000);
    return std::string(length, static_cast<char>('a' + (txn + part) % 26));
}

bool power_up(const char* data_dir, const char* private_dir) {
    TSK_pwrp();
    if (SYC_env_set("INTERNAL_DATA_PATH", data_dir) != 1) return false;
    if (SYC_env_set("PRIVATE_DATA_PATH", private_dir) != 1) return false;
    UFS_pwrp();
    UFS_init();
    SQL_pwrp();
    const int32_t made = UFS_mkpath("/data");
    return made == 0 || made == UFS_ERR_FILE_EXISTS;
}

bool open_db(const JournalCase& journal, SQL_dbhndl_struct** db) {
    if (SQL_open_utf8(journal.db_path, db, SQL_OPEN_READWRITE | SQL_OPEN_CREATE) != SQL_RSLT_OK)
        return false;
    return !journal.exclusive || SQL_set_locking_mode(*db, SQL_LOCKING_EXCLUSIVE) == 1;
}

bool write_all(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = write(fd, bytes, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        bytes += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

// The writer: transactions numbered on from the largest in the database, each
// of kRowsPerTxn rows, each reported through report_fd once it committed.
[[noreturn]] void run_writer(const JournalCase& journal, const char* data_dir,
                             const char* private_dir, int report_fd) {
    if (!power_up(data_dir, private_dir)) _exit(kExitPowerUp);
    SQL_dbhndl_struct* db = nullptr;
    if (!open_db(journal, &db)) _exit(kExitOpen);
    if (SQL_exec_utf8(db, journal.journal_pragma) != SQL_RSLT_ROW) _exit(kExitSchema);
    if (SQL_exec_utf8(db,
                      "CREATE TABLE IF NOT EXISTS t(txn INTEGER, part INTEGER, payload BLOB,"
                      " PRIMARY KEY(txn, part))") != SQL_RSLT_DONE) {
        _exit(kExitSchema);
    }
    SQL_stmt_struct* last = nullptr;
    if (SQL_prepare_utf8(db, "SELECT coalesce(max(txn), 0) FROM t", &last) != SQL_RSLT_OK)
        _exit(kExitSchema);
    if (SQL_step(last) != SQL_RSLT_ROW) _exit(kExitSchema);
    int32_t txn = SQL_read_sint32(last, 0);
    SQL_finalize(&last);

    SQL_stmt_struct* insert = nullptr;
    if (SQL_prepare_utf8(db, "INSERT INTO t(txn, part, payload) VALUES (?, ?, ?)", &insert) !=
        SQL_RSLT_OK) {
        _exit(kExitSchema);
    }
    for (;;) {
        ++txn;
        if (SQL_exec_utf8(db, "BEGIN IMMEDIATE") != SQL_RSLT_DONE) _exit(kExitWrite);
        for (int part = 0; part < kRowsPerTxn; ++part) {
            const std::string payload = payload_of(txn, part);
            SQL_bind_sint32(insert, 0, txn);
            SQL_bind_sint32(insert, 1, part);
            SQL_bind_blob(insert, 2, payload.data(), static_cast<int32_t>(payload.size()));
            if (SQL_step(insert) != SQL_RSLT_DONE) _exit(kExitWrite);
            SQL_reset(insert);
        }
        if (SQL_exec_utf8(db, "COMMIT") != SQL_RSLT_DONE) _exit(kExitWrite);
        if (!write_all(report_fd, &txn, sizeof(txn))) _exit(kExitWrite);
    }
}

// The checker: the database opens, passes the integrity check, and holds
// every committed transaction whole and nothing of a transaction half-made.
// Complaints go to message_fd.
[[noreturn]] void run_checker(const JournalCase& journal, const char* data_dir,
                              const char* private_dir, const std::set<int32_t>& committed,
                              int message_fd) {
    auto fail = [message_fd](const std::string& message) {
        write_all(message_fd, message.data(), message.size());
        _exit(kExitCheck);
    };
    if (!power_up(data_dir, private_dir)) fail("power-up failed");
    SQL_dbhndl_struct* db = nullptr;
    if (!open_db(journal, &db)) fail("open failed");
    if (SQL_integrity_check(db) != 1) fail("integrity check failed");

    SQL_stmt_struct* rows = nullptr;
    if (SQL_prepare_utf8(db, "SELECT txn, part, payload FROM t ORDER BY txn, part", &rows) !=
        SQL_RSLT_OK) {
        fail("no table");
    }
    int32_t expected_txn = 1;
    int expected_part = 0;
    std::set<int32_t> present;
    while (SQL_step(rows) == SQL_RSLT_ROW) {
        const int32_t txn = SQL_read_sint32(rows, 0);
        const int part = SQL_read_sint32(rows, 1);
        if (txn != expected_txn || part != expected_part) {
            fail("row " + std::to_string(txn) + "/" + std::to_string(part) + " where " +
                 std::to_string(expected_txn) + "/" + std::to_string(expected_part) + " belonged");
        }
        const std::string payload = payload_of(txn, part);
        const int32_t length = SQL_read_blob_len(rows, 2);
        const void* bytes = SQL_read_blob(rows, 2);
        if (length != static_cast<int32_t>(payload.size()) || bytes == nullptr ||
            memcmp(bytes, payload.data(), payload.size()) != 0) {
            fail("payload of " + std::to_string(txn) + "/" + std::to_string(part) + " damaged");
        }
        present.insert(txn);
        if (++expected_part == kRowsPerTxn) {
            expected_part = 0;
            ++expected_txn;
        }
    }
    SQL_finalize(&rows);
    if (expected_part != 0) fail("transaction " + std::to_string(expected_txn) + " is partial");
    for (int32_t txn : committed) {
        if (present.count(txn) == 0) fail("committed transaction " + std::to_string(txn) + " lost");
    }
    SQL_close(&db);
    _exit(kExitOk);
}

// Reads whole reports from fd into committed until count more arrived or, with
// count 0, until the writer's end closed; false on a time-out.
bool read_reports(int fd, std::set<int32_t>* committed, int count) {
    const auto deadline = std::chrono::steady_clock::now() + kReportTimeout;
    int got = 0;
    while (count == 0 || got < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd waiting{fd, POLLIN, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        int32_t txn = 0;
        const ssize_t read_bytes = read(fd, &txn, sizeof(txn));
        if (read_bytes < 0 && errno == EINTR) continue;
        if (read_bytes == 0) return count == 0;  // the writer is gone
        if (read_bytes != sizeof(txn)) return false;
        committed->insert(txn);
        ++got;
    }
    return true;
}

std::string describe_exit(int status) {
    if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

TEST(SqlCrashTest, KilledWriterLosesNoCommittedTransaction) {
#if defined(__SANITIZE_THREAD__)
    // Once an earlier case has powered up the engine its task threads run,
    // and ThreadSanitizer ends a forked child of a threaded program as soon
    // as the child starts a thread (the writer's engine does). The other
    // builds run the case.
    GTEST_SKIP() << "ThreadSanitizer does not follow threads in a forked child";
#endif
    testsupport::TempDir data;
    testsupport::TempDir private_data;
    std::filesystem::create_directories(private_data.path() / "usr");
    const std::string data_dir = data.path().string();
    const std::string private_dir = private_data.path().string();

    std::mt19937 rng(20240611u);
    std::set<int32_t> committed[std::size(kJournals)];
    for (int round = 0; round < kRounds; ++round) {
        const size_t which = static_cast<size_t>(round) % std::size(kJournals);
        const JournalCase& journal = kJournals[which];
        SCOPED_TRACE("round " + std::to_string(round) + " " + journal.db_path);

        int reports[2];
        ASSERT_EQ(pipe(reports), 0);
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            close(reports[0]);
            run_writer(journal, data_dir.c_str(), private_dir.c_str(), reports[1]);
        }
        close(reports[1]);
        // Let some transactions commit, then kill at a random moment of the
        // next ones.
        const int wait_for = 1 + static_cast<int>(rng() % 12);
        const bool reported = read_reports(reports[0], &committed[which], wait_for);
        usleep(static_cast<useconds_t>(rng() % 4000));
        kill(writer, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        // Reports written before the kill are commits as well.
        read_reports(reports[0], &committed[which], 0);
        close(reports[0]);
        ASSERT_TRUE(reported) << "writer " << describe_exit(status);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer " << describe_exit(status);

        int messages[2];
        ASSERT_EQ(pipe(messages), 0);
        const pid_t checker = fork();
        ASSERT_GE(checker, 0);
        if (checker == 0) {
            close(messages[0]);
            run_checker(journal, data_dir.c_str(), private_dir.c_str(), committed[which],
                        messages[1]);
        }
        close(messages[1]);
        std::string message;
        char buffer[256];
        ssize_t got = 0;
        while ((got = read(messages[0], buffer, sizeof(buffer))) > 0 ||
               (got < 0 && errno == EINTR)) {
            if (got > 0) message.append(buffer, static_cast<size_t>(got));
        }
        close(messages[0]);
        ASSERT_EQ(waitpid(checker, &status, 0), checker);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kExitOk)
            << "checker " << describe_exit(status) << ": " << message;
    }
    for (const std::set<int32_t>& commits : committed) EXPECT_FALSE(commits.empty());
}

}  // namespace
