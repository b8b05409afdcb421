// Packs and unpacks a ~20 MiB set of generated files (half compressible
// text, half random bytes, 160 files) with the engine's archiver and with
// Info-ZIP's zip and unzip programs on the same files, in the same run.
// Each iteration times both; the counters give our time over theirs
// ("ratio" below 1 means faster). The programs run with a fixed argument
// vector through posix_spawnp on paths this benchmark made; no shell.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_run_tool.h"
#include "engine/foundation/zip/orv_archiver.h"

namespace {

// The count is even, so the i % 2 split below gives exactly 80 text and 80 random files.
constexpr int kFiles = 160;
constexpr size_t kFileBytes = 128 * 1024;  // 160 x 128 KiB = 20 MiB

struct Workspace {
    std::filesystem::path root;
    std::vector<std::string> files;
    std::string archive;  // written by us, unpacked by both

    Workspace() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zip_bench.XXXXXX").string();
        // mkdtemp writes the final name over the X's in the buffer, so root can be taken from
        // pattern only after this call. A failure aborts, as no benchmark state exists here to
        // report it to.
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        root = pattern;
        std::filesystem::create_directories(root / "in");
        // The fixed seed makes the same bytes on every run, which keeps results comparable. It
        // must not be zero: the shifts and xors below would then yield zero for ever.
        uint64_t x = 0x9E3779B97F4A7C15ull;
        const char* words[] = {"harbour ", "buoy ",  "depth ",    "channel ",
                               "light ",   "wreck ", "anchorage "};
        for (int i = 0; i < kFiles; ++i) {
            std::string data;
            data.reserve(kFileBytes);
            // Words differ in length, so a text file may run past the limit and is trimmed below.
            // Random files grow by 8 bytes a step and hit it exactly after 16384 steps.
            while (data.size() < kFileBytes) {
                x ^= x << 13;
                x ^= x >> 7;
                x ^= x << 17;
                if (i % 2 == 0) {
                    data += words[x % 7];
                } else {
                    data.append(reinterpret_cast<const char*>(&x), sizeof x);
                }
            }
            data.resize(kFileBytes);
            const std::string path =
                (root / "in" / ("file" + std::to_string(i) + (i % 2 ? ".bin" : ".txt"))).string();
            // The stream is a temporary, closed at the end of this statement, so the data is out
            // before ZipArchive reads the file.
            std::ofstream(path, std::ios::binary) << data;
            files.push_back(path);
        }
        archive = (root / "ours.zip").string();
        std::vector<UNI::String> list;
        for (const std::string& f : files) list.emplace_back(f);
        if (!Orvane::OrvArchiver::ZipArchive(UNI::String(archive), list)) std::abort();
    }
    ~Workspace() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

Workspace& Work() {
    // Built on the first call and shared by both benchmarks. Each calls Work() ahead of its timing
    // loop, so generating the files is not measured.
    static Workspace w;
    return w;
}

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void Report(benchmark::State& state, double ours, double theirs) {
    state.counters["ours_ms"] =
        benchmark::Counter(ours * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["peer_ms"] =
        benchmark::Counter(theirs * 1000.0, benchmark::Counter::kAvgIterations);
    // Taken from the totals, so it needs no averaging. With 2 s against 4 s over 5 iterations the
    // counters read 400 ms, 800 ms and 0.5.
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0.0;
    // Counts unpacked bytes: 5 iterations x 160 x 131072 = 104857600.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFiles *
                            static_cast<int64_t>(kFileBytes));
}

// Level 8 on both sides, entries named by their last path component.
void BM_ZipVersusInfoZip(benchmark::State& state) {
    Workspace& w = Work();
    std::vector<UNI::String> list;
    for (const std::string& f : w.files) list.emplace_back(f);
    const std::string ours = (w.root / "pack_ours.zip").string();
    const std::string theirs = (w.root / "pack_theirs.zip").string();
    // -j drops directories from the names, and -X leaves out extra file attributes.
    std::vector<std::string> argv = {"zip", "-q", "-j", "-8", "-X", theirs};
    argv.insert(argv.end(), w.files.begin(), w.files.end());
    double oursTotal = 0;
    double theirsTotal = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!Orvane::OrvArchiver::ZipArchive(UNI::String(ours), list))
            state.SkipWithError("ZipArchive failed");
        const double a = Seconds(start);
        // zip updates an archive that already exists, so the old one goes first, outside both
        // timed spans.
        std::filesystem::remove(theirs);
        start = std::chrono::steady_clock::now();
        if (!bench::RunTool(argv)) state.SkipWithError("zip failed");
        // Includes starting the zip process, while our side is a call within this one.
        const double b = Seconds(start);
        // With UseManualTime the reported time is ours alone; theirs appears only in the counters.
        state.SetIterationTime(a);
        oursTotal += a;
        theirsTotal += b;
    }
    Report(state, oursTotal, theirsTotal);
    state.counters["ours_bytes"] = static_cast<double>(std::filesystem::file_size(ours));
    state.counters["peer_bytes"] = static_cast<double>(std::filesystem::file_size(theirs));
}
BENCHMARK(BM_ZipVersusInfoZip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UnzipVersusInfoZip(benchmark::State& state) {
    Workspace& w = Work();
    const std::string ours = (w.root / "out_ours").string();
    const std::string theirs = (w.root / "out_theirs").string();
    double oursTotal = 0;
    double theirsTotal = 0;
    for (auto _ : state) {
        // Both trees are cleared before either clock starts, so deletion is not timed and each
        // iteration unpacks afresh.
        std::filesystem::remove_all(ours);
        std::filesystem::remove_all(theirs);
        auto start = std::chrono::steady_clock::now();
        if (!Orvane::OrvArchiver::UnzipArchive(UNI::String(w.archive), UNI::String(ours + "/"))) {
            state.SkipWithError("UnzipArchive failed");
        }
        const double a = Seconds(start);
        start = std::chrono::steady_clock::now();
        // -o overwrites without asking, so the program cannot stop at a prompt.
        if (!bench::RunTool({"unzip", "-q", "-o", w.archive, "-d", theirs}))
            state.SkipWithError("unzip failed");
        const double b = Seconds(start);
        state.SetIterationTime(a);
        oursTotal += a;
        theirsTotal += b;
    }
    Report(state, oursTotal, theirsTotal);
}
BENCHMARK(BM_UnzipVersusInfoZip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
