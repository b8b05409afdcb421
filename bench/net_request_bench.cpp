// 100 MB through the older stack's HTTP request from a loopback HTTPS server,
// kept in memory and written to a file, against "curl -o <file>" fetching the
// same answer from the same server in the same run (curl has no in-memory
// mode, so its file run is the peer of both; "CurlNull" writing to /dev/null
// is shown as the floor of the transport alone). Read the real-time ratios:
// curl runs in a child process, so this process's CPU time does not count its
// work. At the end our peak memory for one transfer is measured in a child
// process of its own (maximum resident size above an idle child's).
//
// The server runs in a child process started before anything else, so that
// its copy of the answer is not counted in any client's memory.

#include <curl/curl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/bench_run_tool.h"
#include "engine/net/orv_network_request.h"
#include "engine/net/vmh_transport_settings.h"
#include "tests/support/loopback_server.h"

extern char** environ;

namespace {

constexpr std::size_t kBodyBytes = 100u * 1024 * 1024;

struct ServerChild {
    pid_t pid = -1;
    int keepAlive = -1;  // closing it ends the server
    std::string url;
    std::string caFile;
};

ServerChild gServer;

std::string TargetFile() {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/net_request_bench_" +
           std::to_string(::getpid()) + ".bin";
}

void StartServer() {
    int info[2];
    int alive[2];
    if (::pipe(info) != 0 || ::pipe(alive) != 0) std::abort();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(info[0]);
        ::close(alive[1]);
        {
            const std::string reply =
                "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kBodyBytes) +
                "\r\nContent-Type: application/octet-stream\r\n"
                "Connection: close\r\n\r\n" +
                std::string(kBodyBytes, 'c');
            testsupport::TestCertificate ca;
            testsupport::LoopbackServer server(
                [&reply](const testsupport::ReceivedRequest&) { return testsupport::Reply{reply}; },
                &ca);
            const std::string text = server.Url("/chart.bin") + "\n" + ca.pemPath + "\n";
            if (::write(info[1], text.data(), text.size()) < 0) std::_Exit(1);
            ::close(info[1]);
            char byte;
            while (::read(alive[0], &byte, 1) > 0) {
            }
        }
        std::_Exit(0);
    }
    ::close(info[1]);
    ::close(alive[0]);
    std::string text;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(info[0], buffer, sizeof buffer)) > 0) text.append(buffer, n);
    ::close(info[0]);
    const std::size_t split = text.find('\n');
    gServer = {pid, alive[1], text.substr(0, split),
               text.substr(split + 1, text.find('\n', split + 1) - split - 1)};
}

void StopServer() {
    ::close(gServer.keepAlive);
    int status = 0;
    ::waitpid(gServer.pid, &status, 0);
}

// One transfer through our request; false when it did not complete with 200
// and the whole body.
bool OursOnce(bool toFile, const std::string& path) {
    Orvane::OrvNetworkRequest request;
    request.SetURL(UNI::String(gServer.url));
    if (toFile) {
        request.SetDownloadToFile(UNI::String(path));
    } else {
        request.SetDownloadInMemory();
    }
    if (!request.Perform()) return false;
    std::int32_t status = 0;
    request.GetHTTPStatusCode(status);
    Orvane::OrvConnectionHeader header;
    request.GetConnectionHeader(header);
    delete[] request.GetMemoryDownloadedContent();
    return status == 200 && static_cast<std::size_t>(header.contentLength) == kBodyBytes;
}

// curl -s -o <path>, waited for.
bool CurlOnce(const std::string& path) {
    std::vector<std::string> argv = {"curl",         "-s", "-f", "--cacert",
                                     gServer.caFile, "-o", path, gServer.url};
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "curl", nullptr, nullptr, args.data(), environ) != 0) return false;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Ours_Memory(benchmark::State& state) {
    for (auto _ : state) {
        if (!OursOnce(false, "")) state.SkipWithError("transfer failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodyBytes));
}

void Ours_File(benchmark::State& state) {
    const std::string path = TargetFile();
    for (auto _ : state) {
        if (!OursOnce(true, path)) state.SkipWithError("transfer failed");
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodyBytes));
}

void CurlNull(benchmark::State& state) {
    for (auto _ : state) {
        if (!CurlOnce("/dev/null")) state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodyBytes));
}

void CurlToFile(benchmark::State& state) {
    const std::string path = TargetFile();
    for (auto _ : state) {
        if (!CurlOnce(path)) state.SkipWithError("curl failed");
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodyBytes));
}

BENCHMARK(Ours_Memory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(Ours_File)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(CurlNull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
// Registered under both names of ours, so each of our cases has its peer.
BENCHMARK(CurlToFile)
    ->Name("Curl_Memory")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(CurlToFile)
    ->Name("Curl_File")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

void ReportPeakMemory() {
    const std::string path = TargetFile();
    const long idle = bench::ChildPeakKiB([] { return true; });
    const long memory = bench::ChildPeakKiB([&] { return OursOnce(false, path); });
    const long file = bench::ChildPeakKiB([&] { return OursOnce(true, path); });
    std::remove(path.c_str());
    const double mib = 1024.0;
    std::printf("\npeak memory of one 100 MiB transfer, above an idle child (%.1f MiB):\n",
                idle / mib);
    std::printf("  ours, in memory   %8.1f MiB (body %.1f MiB + %.1f MiB)\n", (memory - idle) / mib,
                kBodyBytes / (mib * mib), (memory - idle) / mib - kBodyBytes / (mib * mib));
    std::printf("  ours, to a file   %8.1f MiB\n", (file - idle) / mib);
}

}  // namespace

int main(int argc, char** argv) {
    StartServer();
    vmh::Net::SetTransportSettings({gServer.caFile, false});
    bench::PrefixRatioReporter reporter("Ours_", "Curl_", "our time / curl's (read real time)");
    const int result = bench::RunWithReporter(argc, argv, reporter);
    ReportPeakMemory();
    StopServer();
    return result;
}
