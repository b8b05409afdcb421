// The first launch's unpacking of the packaged base maps: two archives of
// generated chart-like files (~12 MiB in all, half compressible, half
// random), packed by the engine's archiver into a bundle, unpacked the way
// the start-up chain does (the bundle's resource through the safe ZIP
// reader) and with Info-ZIP's unzip program on the same archives, in the
// same run. "ratio" is our time over theirs (below 1: faster). unzip runs
// with a fixed argument vector through posix_spawnp; no shell.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell/application_setup_files.h"
#include "bench/bench_run_tool.h"
#include "engine/foundation/zip/orv_archiver.h"
#include "host/bundle/host_bundle.h"

namespace {

namespace fs = std::filesystem;

// Each archive holds 48 files of 128 KiB, so the two maps unpack to 12,582,912 bytes per
// iteration.
constexpr int kFilesPerMap = 48;
constexpr std::size_t kFileBytes = 128 * 1024;
// Each name serves as source folder, archive stem and the resource name passed to UnzipResource,
// so the three must stay the same.
const char* const kMaps[] = {"World", "Europe"};

struct Workspace {
    fs::path root;
    std::vector<std::string> archives;

    Workspace() {
        // mkdtemp replaces the X's in place, so it needs a writable string, which afterwards holds
        // the real folder path.
        std::string pattern = (fs::temp_directory_path() / "basemap_bench.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        root = pattern;
        fs::create_directories(root / "bundle/unpacked");
        // The xorshift state must start nonzero, since zero would yield only zeros. The fixed seed
        // repeats the same data every run, and the state carries over between files so that they
        // differ.
        std::uint64_t x = 0x9E3779B97F4A7C15ull;
        for (const char* map : kMaps) {
            const fs::path source = root / "src" / map;
            fs::create_directories(source);
            std::vector<UNI::String> list;
            for (int i = 0; i < kFilesPerMap; ++i) {
                std::string data;
                data.reserve(kFileBytes);
                // Text steps add 24 to 26 bytes and can overshoot the size; random steps add 8 and
                // end exactly on 131,072.
                while (data.size() < kFileBytes) {
                    x ^= x << 13;
                    x ^= x >> 7;
                    x ^= x << 17;
                    if (i % 2 == 0) {
                        data += "depth contour sounding ";
                        data += std::to_string(x % 997);
                    } else {
                        data.append(reinterpret_cast<const char*>(&x), sizeof x);
                    }
                }
                data.resize(kFileBytes);
                const fs::path file = source / ("tile" + std::to_string(i) + ".mbm");
                // The temporary stream closes at the end of this statement, so the file is
                // completely written before the archiver reads it.
                std::ofstream(file, std::ios::binary) << data;
                list.emplace_back(file.string());
            }
            const std::string archive =
                (root / "bundle/unpacked" / (std::string(map) + ".zip")).string();
            if (!Orvane::OrvArchiver::ZipArchive(UNI::String(archive), list)) std::abort();
            archives.push_back(archive);
        }
    }
    ~Workspace() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

Workspace& Work() {
    // Built on the first call, which the benchmark makes before its timed loop, and removed at
    // normal program exit.
    static Workspace w;
    return w;
}

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_BaseMapUnzipVersusInfoZip(benchmark::State& state) {
    Workspace& w = Work();
    const host::Bundle bundle((w.root / "bundle").string());
    const std::string ours = (w.root / "home/Library/Charts/MBM").string();
    const std::string theirs = (w.root / "peer/MBM").string();
    double oursTotal = 0;
    double theirsTotal = 0;
    for (auto _ : state) {
        // Both output trees go before either clock starts, so each pass writes into empty folders
        // and the removal is not timed.
        fs::remove_all(w.root / "home");
        fs::remove_all(w.root / "peer");
        fs::create_directories(w.root / "peer");  // unzip makes only the last folder
        auto start = std::chrono::steady_clock::now();
        for (const char* map : kMaps) {
            if (!brisel::UnzipResource(bundle, map, "unpacked", ours))
                state.SkipWithError("unzip failed");
        }
        const double a = Seconds(start);
        start = std::chrono::steady_clock::now();
        for (const std::string& archive : w.archives) {
            // The -o option stops unzip from prompting about existing files. This time includes
            // starting one process per archive.
            if (!bench::RunTool({"unzip", "-q", "-o", archive, "-d", theirs}))
                state.SkipWithError("unzip program failed");
        }
        const double b = Seconds(start);
        // Only our time becomes the reported benchmark time, as UseManualTime requires; the peer's
        // appears just in the counters.
        state.SetIterationTime(a);
        oursTotal += a;
        theirsTotal += b;
    }
    state.counters["ours_ms"] =
        benchmark::Counter(oursTotal * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["peer_ms"] =
        benchmark::Counter(theirsTotal * 1000.0, benchmark::Counter::kAvgIterations);
    // A ratio of totals, not a mean of ratios: 0.3 s over 0.6 s gives 0.5.
    state.counters["ratio"] = theirsTotal > 0 ? oursTotal / theirsTotal : 0.0;
    // The literal 2 is the number of entries in kMaps and must change with it.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * kFilesPerMap *
                            static_cast<std::int64_t>(kFileBytes));
}
BENCHMARK(BM_BaseMapUnzipVersusInfoZip)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
