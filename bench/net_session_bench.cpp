// 1,000 files of 50 KB over loopback HTTPS, at most ten at a time: through
// the session network manager against the curl command line
// (--parallel --parallel-max 10) fetching the same files from the same
// server in the same run. Also the median time from a transfer's last answer
// byte to its completion running (the manager's own latency).
//
// Read "Session" against "CurlCli" in the ratio table (wall time).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/bench_run_tool.h"
#include "engine/net/vmh_curl_network_tasks_executor.h"
#include "engine/net/vmh_network_manager.h"
#include "engine/net/vmh_transport_settings.h"
#include "tests/support/loopback_server.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFiles = 1000;
// 50 * 1024 is 51,200 bytes, so one iteration moves 51,200,000 body bytes over 1,000 requests.
constexpr std::size_t kFileBytes = 50 * 1024;

// Member order matters: the certificate is made from the authority and the server takes a raw
// pointer to the certificate. The authority must therefore be declared first and the server after
// the certificate, which also makes the server go away before the certificate it points to.
struct Fixture {
    Fixture()
        : certificate(testsupport::TestCertificate::ForLoopback(authority)),
          body(kFileBytes, 'q'),
          server(certificate.get()) {
        vmh::Net::SetTransportSettings({authority.pemPath, false});
        // Fills the body with a repeating alphabet, so byte 27 is 'b'. This has to come before the
        // route below is given the body.
        for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
        // One wildcard route answers all the numbered paths with the same body.
        server.On("GET", "/f/*", testsupport::TextAnswer(200, body, "application/octet-stream"));
        configPath = authority.pemPath + ".curlrc";
        std::ofstream config(configPath);
        // Each url line is paired with its own output line. Without one, curl would write that
        // body to standard output.
        for (int i = 0; i < kFiles; ++i) {
            config << "url = \"" << server.Url("/f/" + std::to_string(i)) << "\"\n"
                   << "output = \"/dev/null\"\n";
        }
    }
    ~Fixture() {
        std::remove(configPath.c_str());
        vmh::Net::SetTransportSettings({});
    }

    testsupport::TestAuthority authority;
    std::unique_ptr<testsupport::TestCertificate> certificate;
    std::string body;
    testsupport::LoopbackServer server;
    std::string configPath;
};

// Built on the first call and then shared by both benchmarks. Each calls it ahead of its timed
// loop, so building it is in neither result.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_SessionFiles(benchmark::State& state) {
    Fixture& fixture = Shared();
    // Collects samples from all iterations: 5 of 1,000 files give 5,000.
    std::vector<double> latenciesUs;
    for (auto _ : state) {
        vmh::Net::NetworkManager manager(std::make_unique<vmh::Net::CurlNetworkTasksExecutor>());
        auto session = manager.CreateNetworkSession();
        std::mutex mutex;
        std::condition_variable allDone;
        int done = 0;
        int failed = 0;
        std::vector<Clock::time_point> lastByte(kFiles);
        // Declared after the state that the callbacks capture by reference, so the tasks are
        // destroyed before that state.
        std::vector<std::unique_ptr<vmh::Net::NetworkManager::Task>> tasks;
        tasks.reserve(kFiles);
        const auto start = Clock::now();
        for (int i = 0; i < kFiles; ++i) {
            auto request = std::make_unique<vmh::Net::HttpRequest>(
                UNI::String(fixture.server.Url("/f/" + std::to_string(i))));
            tasks.push_back(session->dataTask(
                std::move(request),
                [&, i](const std::string& answer, const UNI::String&,
                       const vmh::Net::NetworkManager::HttpResponse& response,
                       vmh::Net::eResult result) {
                    // Read before taking the lock, so waiting for other completions does not count
                    // as latency.
                    const auto now = Clock::now();
                    std::lock_guard lock(mutex);
                    if (result != vmh::Net::eResult::kCompleted || response.statusCode != 200 ||
                        answer.size() != kFileBytes) {
                        ++failed;
                    }
                    latenciesUs.push_back(
                        std::chrono::duration<double, std::micro>(now - lastByte[i]).count());
                    // Failed transfers count too, otherwise the wait below would never end.
                    // Notifying under the lock keeps the waiter from returning and destroying the
                    // condition variable during the call.
                    if (++done == kFiles) allDone.notify_all();
                },
                // The first report of the whole body is the last byte's arrival.
                [&, i](std::uint64_t total, std::uint64_t now, std::uint64_t, std::uint64_t) {
                    // A report of 0 of 0 bytes is not an arrival, and a repeated report of 51,200
                    // of 51,200 keeps the first time.
                    if (total > 0 && now == total && lastByte[i] == Clock::time_point{}) {
                        lastByte[i] = Clock::now();
                    }
                }));
            tasks.back()->Execute();
        }
        {
            std::unique_lock lock(mutex);
            // The predicate covers completions that all ran before the wait began.
            allDone.wait(lock, [&] { return done == kFiles; });
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (failed != 0) state.SkipWithError("a transfer failed");
    }
    std::sort(latenciesUs.begin(), latenciesUs.end());
    if (!latenciesUs.empty()) {
        // With 5,000 samples this is index 2,500, the upper of the two middle values.
        state.counters["median_last_byte_to_completion_us"] = latenciesUs[latenciesUs.size() / 2];
    }
}

void BM_CurlCliFiles(benchmark::State& state) {
    Fixture& fixture = Shared();
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool ok = bench::RunCurlParallel(fixture.authority.pemPath, fixture.configPath);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!ok) state.SkipWithError("curl failed");
    }
}

// Manual time reports only what SetIterationTime was given, which leaves out creating and
// destroying the manager.
BENCHMARK(BM_SessionFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CurlCliFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    bench::PrefixRatioReporter reporter("BM_Session", "BM_CurlCli",
                                        "session manager time / curl --parallel time");
    return bench::RunWithReporter(argc, argv, reporter);
}
