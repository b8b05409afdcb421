// SQLite through the engine's "UFS" file layer against SQLite's own "unix"
// file layer, on the same schema and settings: batched inserts and indexed
// look-ups. After the runs the ratios UFS / unix of the mean times are
// printed; above 1 the engine's layer is slower by that factor.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/env/syc_env.h"
#include "engine/platform/os/tsk.h"
#include "engine/platform/sql/sql.h"
#include "engine/storage/ufs/ufs_vfs.h"

namespace {

constexpr int kRowsPerBatch = 1000;
constexpr int kLookupRows = 20000;
constexpr int kPayloadBytes = 100;

// Powers the engine up once over a temporary folder.
struct Setup {
    std::filesystem::path folder;

    Setup() {
        char name[] = "/tmp/sql_vfs_bench_XXXXXX";
        folder = mkdtemp(name);
        std::filesystem::create_directory(folder / "usr");
        TSK_pwrp();
        SYC_env_set("INTERNAL_DATA_PATH", folder.c_str());
        SYC_env_set("PRIVATE_DATA_PATH", folder.c_str());
        UFS_pwrp();
        UFS_init();
        SQL_pwrp();
        UFS_mkpath("/ufs");
        std::filesystem::create_directories(folder / "unix");
    }
    ~Setup() { std::filesystem::remove_all(folder); }
};

Setup& setup() {
    static Setup instance;
    return instance;
}

// The same database under both layers: "/ufs/<name>" in the unified tree and
// "<folder>/unix/<name>" on the host, both files in the same host folder tree.
sqlite3* open_db(bool through_ufs, const std::string& name) {
    std::string path;
    const char* layer = nullptr;
    if (through_ufs) {
        path = "/ufs/" + name;
        layer = "UFS";
        UFS_unlink(path.c_str());
    } else {
        path = (setup().folder / "unix" / name).string();
        layer = "unix";
        std::filesystem::remove(path);
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_PRIVATECACHE,
                        layer) != SQLITE_OK) {
        abort();
    }
    if (sqlite3_exec(db,
                     "CREATE TABLE chart(id INTEGER PRIMARY KEY, name TEXT NOT NULL, scale "
                     "INTEGER, data BLOB);"
                     "CREATE INDEX chart_name ON chart(name);",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        abort();
    }
    return db;
}

std::string chart_name(int64_t n) { return "chart-" + std::to_string(n * 7919 % 1000003); }

void insert_rows(sqlite3* db, sqlite3_stmt* insert, int64_t first, int count) {
    static const std::vector<char> payload(kPayloadBytes, 'x');
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < count; ++i) {
        const std::string name = chart_name(first + i);
        sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 2, first + i);
        sqlite3_bind_blob(insert, 3, payload.data(), kPayloadBytes, SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE) abort();
        sqlite3_reset(insert);
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) abort();
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) abort();
    return stmt;
}

// One transaction of kRowsPerBatch rows an iteration, with the index kept.
void BM_Insert(benchmark::State& state, bool through_ufs) {
    setup();
    sqlite3* db = open_db(through_ufs, "insert.db");
    sqlite3_stmt* insert = prepare(db, "INSERT INTO chart(name, scale, data) VALUES (?, ?, ?)");
    int64_t next = 0;
    for (auto _ : state) {
        insert_rows(db, insert, next, kRowsPerBatch);
        next += kRowsPerBatch;
    }
    state.SetItemsProcessed(state.iterations() * kRowsPerBatch);
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

// One look-up by the indexed name an iteration, in random order over a
// table larger than the page cache's default.
void BM_IndexedLookup(benchmark::State& state, bool through_ufs) {
    setup();
    sqlite3* db = open_db(through_ufs, "lookup.db");
    sqlite3_stmt* insert = prepare(db, "INSERT INTO chart(name, scale, data) VALUES (?, ?, ?)");
    for (int64_t first = 0; first < kLookupRows; first += kRowsPerBatch)
        insert_rows(db, insert, first, kRowsPerBatch);
    sqlite3_finalize(insert);
    // Read from the file, not from what the inserts left in the cache.
    sqlite3_exec(db, "PRAGMA cache_size = 16", nullptr, nullptr, nullptr);
    sqlite3_stmt* lookup = prepare(db, "SELECT scale, data FROM chart WHERE name = ?");
    std::mt19937 random(7);
    for (auto _ : state) {
        const std::string name = chart_name(static_cast<int64_t>(random() % kLookupRows));
        sqlite3_bind_text(lookup, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(lookup) != SQLITE_ROW) abort();
        benchmark::DoNotOptimize(sqlite3_column_int64(lookup, 0));
        sqlite3_reset(lookup);
    }
    state.SetItemsProcessed(state.iterations());
    sqlite3_finalize(lookup);
    sqlite3_close(db);
}

BENCHMARK_CAPTURE(BM_Insert, ufs, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Insert, unix, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IndexedLookup, ufs, true);
BENCHMARK_CAPTURE(BM_IndexedLookup, unix, false);

// Prints as usual and keeps the time per iteration of every run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
    }

    void PrintRatios() const {
        for (const char* name : {"BM_Insert", "BM_IndexedLookup"}) {
            const auto ufs = seconds_.find(std::string(name) + "/ufs");
            const auto unix_layer = seconds_.find(std::string(name) + "/unix");
            if (ufs == seconds_.end() || unix_layer == seconds_.end() || unix_layer->second <= 0)
                continue;
            printf("%-18s UFS / unix = %.2f\n", name, ufs->second / unix_layer->second);
        }
    }

private:
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
