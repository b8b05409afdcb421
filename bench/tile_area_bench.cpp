// One area of 2,000 chart tile files of 16 KiB over loopback HTTPS from a
// server answering as the chart-files service does: through the tiles data downloader (listing,
// then at most 45 transfers of the area's file download on the session manager, each file checked
// by size and MD5) against the curl command line
// (--parallel --parallel-max 10) fetching the same files from the same
// server into the same kind of folder, in the same run. At the end, the peak
// memory of one area download in a child, above an idle child.
//
// Read "Downloader" against "CurlCli" in the ratio table (wall time).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/bench_ratio.h"
#include "bench/bench_run_tool.h"
#include "engine/foundation/formats/orv_digest_data_encoding.h"
#include "engine/net/tests/support/counting_token_source.h"
#include "engine/net/vmh_curl_network_tasks_executor.h"
#include "engine/net/vmh_network_manager.h"
#include "engine/net/vmh_transport_settings.h"
#include "engine/products/tests/support/chart_files_fixture.h"
#include "engine/products/tests/support/tiles_coverage_fake.h"
#include "engine/products/tests/support/tiles_recording_callbacks.h"
#include "engine/products/tiles_coverage.h"
#include "engine/products/tiles_data_downloader_types.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
using Downloader = TilesDataDownloader::TilesDataDownloader;

constexpr int kFiles = 2000;
// 2,000 files of this size make 31.25 MiB of payload per round.
constexpr std::size_t kFileBytes = 16 * 1024;
// Zoom-12 tiles inside the zoom-6 cell (33, 20): 64 by 64 of them.
constexpr std::uint32_t kZoom12X = 33 * 64;
constexpr std::uint32_t kZoom12Y = 20 * 64;

// Sets up both sides of the comparison from one loop: the JSON listing the downloader asks for and
// the curl config naming the same URLs. The member order matters, because the certificate is made
// from the authority and the server takes a bare pointer to the certificate.
struct Fixture {
    Fixture()
        : certificate(testsupport::TestCertificate::ForLoopback(authority)),
          server(certificate.get()) {
        // These settings are global to the transport, not held by one manager, so they are put in
        // place before DownloadOnce creates its first manager.
        vmh::Net::SetTransportSettings({authority.pemPath, false});
        settings->SetServiceURL(server.Url("/"));
        settings->SetUserAgent("Brisel/1.0 bench");
        settings->SetJWTToken("bench-token");
        settings->SetGUID("collection");
        settings->SetDownloadPath(folder.path().string() + "/");
        std::string body(kFileBytes, 'q');
        // Replaces each fill byte with a repeating a to z pattern. All files share this body, so
        // one MD5 and one wildcard answer serve every name.
        for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
        const std::string md5 = tmtest::ChartFilesFixture::Md5Of(body);
        server.On("GET", "/download/*",
                  testsupport::TextAnswer(200, body, "application/octet-stream"));
        configPath = authority.pemPath + ".curlrc";
        // The stream is local to the constructor, so it is flushed and closed before the first
        // curl run can read the config.
        std::ofstream config(configPath);
        std::string listing = "[{\"fileDownloadInfos\":[";
        for (int i = 0; i < kFiles; ++i) {
            // Fills the cell row by row, 64 tiles to a row: i = 130 gives x = 2112 + 2 and y =
            // 1280 + 2. The last index, 1999, lands in row 31, still inside the 64 by 64 block.
            const std::uint32_t x = kZoom12X + static_cast<std::uint32_t>(i % 64);
            const std::uint32_t y = kZoom12Y + static_cast<std::uint32_t>(i / 64);
            const std::string name = tmtest::TileKeyName('C', x, y, 12, ".GMP");
            const std::string url = server.Url("/download/" + name);
            if (i > 0) listing += ",";
            listing += "{\"fileName\":\"" + name + "\",\"url\":\"" + url + "\",\"md5\":\"" + md5 +
                       "\",\"fileFlags\":\"8000\",\"fileSize\":" + std::to_string(kFileBytes) +
                       ",\"mapId\":" + std::to_string(i + 1) + "}";
            // The "curl-" prefix gives curl's copies names of their own in the folder that the
            // downloader also uses.
            config << "url = \"" << url << "\"\n"
                   << "output = \"" << (folder.path() / ("curl-" + name)).string() << "\"\n";
        }
        listing += "]}]";
        server.On("GET", "/Files/collection/BoundingBox", testsupport::JsonAnswer(200, listing));
    }
    // The config is not a TempDir member and has to be deleted by hand; the global transport
    // settings go back to their defaults.
    ~Fixture() {
        std::remove(configPath.c_str());
        vmh::Net::SetTransportSettings({});
    }

    // Both sides start each round from an empty folder, so neither finds files left by the other.
    // Only files and empty directories can go this way; remove throws on a directory that still
    // has contents.
    void EmptyFolder() {
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            std::filesystem::remove(entry.path());
        }
    }

    testsupport::TestAuthority authority;
    std::unique_ptr<testsupport::TestCertificate> certificate;
    testsupport::LoopbackServer server;
    testsupport::TempDir folder;
    std::shared_ptr<tmtest::ChartFilesSettings> settings =
        std::make_shared<tmtest::ChartFilesSettings>();
    std::string configPath;
};

// Built on the first call and kept until the program ends, so server, certificate and listing are
// the same for both benchmarks.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// One area download from a store that knows nothing; true when every file
// arrived.
bool DownloadOnce(Fixture& fixture) {
    // Manager, tokens and coverage store are new for each call, so no state held in them carries
    // over from one round to the next.
    auto manager = std::make_shared<vmh::Net::NetworkManager>(
        std::make_unique<vmh::Net::CurlNetworkTasksExecutor>());
    auto tokens = std::make_shared<nettest::CountingTokenSource>(manager);
    auto store = std::make_shared<tmtest::InstalledSetCoverage>();
    // Declared before the downloader so that it is destroyed after it, and callbacks arriving
    // while the downloader winds down still have a live target.
    tmtest::RecordingCallbacks recorder;
    {
        Downloader downloader(fixture.settings, store, tokens);
        const auto request = downloader.DownloadArea(
            TilesDataDownloader::TilesCoverage::GetBoundingBox({33, 20}),
            TilesDataDownloader::SubscriptionType::Standard,
            TilesDataDownloader::DownloadContentType::Flag15, recorder.MakeControlBlock());
        if (!recorder.WaitForCompletion(std::chrono::seconds(600))) return false;
        downloader.Shutdown();
    }
    // Success takes exactly one completion that reports all 2,000 files both as listed and as
    // downloaded; a partial area counts as a failure.
    const auto completions = recorder.Completions();
    return completions.size() == 1 && completions[0].tilesCount == kFiles &&
           completions[0].downloadedCount == kFiles;
}

void BM_DownloaderArea(benchmark::State& state) {
    Fixture& fixture = Shared();
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool ok = DownloadOnce(fixture);
        // The time is read before the folder is emptied, so deletion is left out, while creating
        // and shutting down the downloader is included.
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        state.PauseTiming();
        fixture.EmptyFolder();
        state.ResumeTiming();
        if (!ok) state.SkipWithError("a file did not arrive");
    }
}

void BM_CurlCliArea(benchmark::State& state) {
    Fixture& fixture = Shared();
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool ok = bench::RunCurlParallel(fixture.authority.pemPath, fixture.configPath);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        state.PauseTiming();
        fixture.EmptyFolder();
        state.ResumeTiming();
        if (!ok) state.SkipWithError("curl failed");
    }
}

// UseManualTime makes the reported figure the one passed to SetIterationTime. The fixed count
// gives both sides three rounds, or 6,000 files each.
BENCHMARK(BM_DownloaderArea)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CurlCliArea)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Subtracting the idle child's peak removes what the process already occupies before any download.
// The results are in KiB, so a difference of 51200 prints as 50.0 MiB, and a negative result marks
// a child that failed.
void ReportPeakMemory() {
    const long idle = bench::ChildPeakKiB([] { return true; });
    const long area = bench::ChildPeakKiB([] { return DownloadOnce(Shared()); });
    Shared().EmptyFolder();
    std::printf("\npeak memory of one area download of %d files, above an idle child (%.1f MiB):\n",
                kFiles, idle / 1024.0);
    if (idle < 0 || area < 0) {
        std::printf("  (a child failed)\n");
        return;
    }
    std::printf("  downloader        %8.1f MiB\n", (area - idle) / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    // Builds the fixture before any timing starts, so its setup cannot fall into the first
    // measured round.
    Shared();
    bench::PrefixRatioReporter reporter("BM_Downloader", "BM_CurlCli",
                                        "downloader time / curl --parallel time");
    const int result = bench::RunWithReporter(argc, argv, reporter);
    ReportPeakMemory();
    return result;
}
