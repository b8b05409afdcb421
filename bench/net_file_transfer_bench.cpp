// The plotter link's file transfers: one 256 MiB file fetched and sent over
// FTP (pyftpdlib) and SFTP (OpenSSH's sshd) by our connection, against the
// curl command line moving the same file from and to the same server in the
// same run. Read the real-time ratios: curl runs in a child process, so this
// process's CPU time does not count its work. Our side checks the host key
// against a known-hosts file, as curl's command line does with the one in
// the home it is given.
//
// Also: a listing of 100,000 lines read by the listing parser.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/bench_run_tool.h"
#include "engine/net/orv_ftp_listing.h"
#include "engine/net/orv_ftp_network_connection.h"
#include "tests/support/file_servers.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Orvane::OrvFTPNetworkConnection;

// main starts both servers, lays out the files and the known-hosts entry, and publishes them
// through gPeers before any benchmark runs. Get and Put hold the timed loops for both protocols
// and both sides, picking our connection or a curl process by a flag, and the small functions
// below them only fix those choices under names the reporter can pair. After each transfer the
// clock stops while the result's size is checked and the file removed. ListingParse stands apart
// from this: it works on text in memory and uses neither server.
constexpr std::uintmax_t kFileBytes = 256u * 1024 * 1024;
constexpr int kListingLines = 100000;
// A fixed count keeps the data volume bounded: three rounds of 256 MiB are 768 MiB for each
// transfer benchmark.
constexpr int kIterations = 3;

// Members are destroyed in reverse order, so the folders go before the servers stop. The two paths
// at the end stay empty until main fills them in.
struct Peers {
    testsupport::FtpServer ftp;
    testsupport::SftpServer sftp;
    testsupport::TempDir local;
    testsupport::TempDir home;  // curl's, with the known-hosts file
    fs::path source;            // the file sent
    fs::path knownHosts;
};
// Benchmark functions receive nothing but their state, so they reach the servers here. It points
// at a local of main and is valid only while main is running the benchmarks.
Peers* gPeers = nullptr;

void MakeFile(const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    std::string block(1 << 20, '\0');
    // Since 251 is prime, the values step through all of 0 to 250 before repeating: 0, 131, 11 and
    // so on.
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 % 251);
    // The loop writes whole 1 MiB blocks, 256 of them. A kFileBytes that is not a multiple of the
    // block would make the file too long and fail the size checks in Get and Put.
    for (std::uintmax_t written = 0; written < kFileBytes; written += block.size()) {
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
}

bool Sftp(const OrvFTPNetworkConnection::FileTransferProtocol p) {
    return p == OrvFTPNetworkConnection::SFTP;
}

// Builds a new connection object for each transfer, as curl starts a new process for each, so
// neither side carries a session over from the previous round. SFTP logs in with the client key
// and an empty password, FTP with a user name and password.
std::unique_ptr<OrvFTPNetworkConnection> Connect(OrvFTPNetworkConnection::FileTransferProtocol p) {
    if (Sftp(p)) {
        auto c = std::make_unique<OrvFTPNetworkConnection>(
            UNI::String("127.0.0.1:" + std::to_string(gPeers->sftp.Port())),
            UNI::String(gPeers->sftp.User()), UNI::String(), p);
        c->SetPrivateKeyFile(UNI::String(gPeers->sftp.ClientKey().string()), UNI::String());
        c->SetKnownHostsFile(UNI::String(gPeers->knownHosts.string()));
        return c;
    }
    return std::make_unique<OrvFTPNetworkConnection>(
        UNI::String("127.0.0.1:" + std::to_string(gPeers->ftp.Port())),
        UNI::String(gPeers->ftp.User()), UNI::String(gPeers->ftp.Password()), p);
}

// The remote path of a served file, and its URL for curl.
std::string Remote(OrvFTPNetworkConnection::FileTransferProtocol p, const std::string& name) {
    // The SFTP path is the file's full path on this machine, whereas the FTP path starts at the
    // served folder, so chart.bin there is just /chart.bin.
    return Sftp(p) ? (gPeers->sftp.Root() / name).string() : "/" + name;
}
std::string Url(OrvFTPNetworkConnection::FileTransferProtocol p, const std::string& name) {
    return Sftp(p) ? gPeers->sftp.Url(name) : gPeers->ftp.Url(name);
}

// With --fail and --show-error a refused transfer ends in a nonzero status and a message. The
// caller's arguments, which carry the direction and the URL, go last.
bool Curl(OrvFTPNetworkConnection::FileTransferProtocol p, std::vector<std::string> args) {
    std::vector<std::string> argv = {"curl", "--silent", "--show-error", "--fail"};
    if (Sftp(p)) {
        // The colon after the user name gives an empty password, which keeps curl from stopping to
        // prompt for one.
        argv.insert(argv.end(), {"--user", gPeers->sftp.User() + ":", "--key",
                                 gPeers->sftp.ClientKey().string(), "--pubkey",
                                 gPeers->sftp.ClientPublicKey().string()});
    } else {
        argv.insert(argv.end(), {"--user", gPeers->ftp.User() + ":" + gPeers->ftp.Password()});
    }
    argv.insert(argv.end(), args.begin(), args.end());
    return bench::RunTool(argv);
}

void Get(benchmark::State& state, OrvFTPNetworkConnection::FileTransferProtocol p, bool ours) {
    const fs::path local = gPeers->local / "got.bin";
    for (auto _ : state) {
        bool done = false;
        if (ours) {
            // The connection is a temporary that dies at the end of this statement, so setting it
            // up and tearing it down are both timed, as they are within curl's run.
            done = Connect(p)->GetRemoteFile(UNI::String(Remote(p, "chart.bin")),
                                             UNI::String(local.string())) == Orvane::kFtpOk;
        } else {
            done = Curl(p, {"-o", local.string(), Url(p, "chart.bin")});
        }
        state.PauseTiming();
        std::error_code error;
        // On a missing file file_size returns the largest uintmax_t value instead of throwing, so
        // that case fails the comparison too.
        if (!done || fs::file_size(local, error) != kFileBytes) state.SkipWithError("get failed");
        // Removing the copy means the next round cannot pass the size check on a file left over
        // from this one.
        fs::remove(local, error);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}

void Put(benchmark::State& state, OrvFTPNetworkConnection::FileTransferProtocol p, bool ours) {
    const std::string name = ours ? "put_ours.bin" : "put_curl.bin";
    // The upload is checked on disk in the server's own folder, not by asking the server. The two
    // sides use different names, so their results stay apart.
    const fs::path served = (Sftp(p) ? gPeers->sftp.Root() : gPeers->ftp.Root()) / name;
    for (auto _ : state) {
        bool done = false;
        if (ours) {
            done = Connect(p)->UploadFile(UNI::String(gPeers->source.string()),
                                          UNI::String(Remote(p, name))) == Orvane::kFtpOk;
        } else {
            done = Curl(p, {"-T", gPeers->source.string(), Url(p, name)});
        }
        state.PauseTiming();
        std::error_code error;
        if (!done || fs::file_size(served, error) != kFileBytes) state.SkipWithError("put failed");
        fs::remove(served, error);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}

// The part after Ours_ or Curl_ must be the same on both sides of a pair, because main gives the
// reporter these prefixes to match by.
void Ours_FtpGet(benchmark::State& s) { Get(s, OrvFTPNetworkConnection::FTP, true); }
void Curl_FtpGet(benchmark::State& s) { Get(s, OrvFTPNetworkConnection::FTP, false); }
void Ours_FtpPut(benchmark::State& s) { Put(s, OrvFTPNetworkConnection::FTP, true); }
void Curl_FtpPut(benchmark::State& s) { Put(s, OrvFTPNetworkConnection::FTP, false); }
void Ours_SftpGet(benchmark::State& s) { Get(s, OrvFTPNetworkConnection::SFTP, true); }
void Curl_SftpGet(benchmark::State& s) { Get(s, OrvFTPNetworkConnection::SFTP, false); }
void Ours_SftpPut(benchmark::State& s) { Put(s, OrvFTPNetworkConnection::SFTP, true); }
void Curl_SftpPut(benchmark::State& s) { Put(s, OrvFTPNetworkConnection::SFTP, false); }

// Ours then curl's, alternating protocols and directions, so that a change
// of the machine's load falls on both sides of a pair alike.
BENCHMARK(Ours_FtpGet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);
BENCHMARK(Curl_FtpGet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);
BENCHMARK(Ours_FtpPut)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);
BENCHMARK(Curl_FtpPut)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);
BENCHMARK(Ours_SftpGet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);
BENCHMARK(Curl_SftpGet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);
BENCHMARK(Ours_SftpPut)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);
BENCHMARK(Curl_SftpPut)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);

// A long listing as servers send it: files and folders, times and years,
// names with spaces, a link, CR LF line ends.
std::string Listing() {
    // This heading is not an entry: ListingParse expects exactly kListingLines entries from a text
    // of one line more.
    std::string text = "total 400000\r\n";
    for (int i = 0; i < kListingLines; ++i) {
        switch (i % 4) {
            case 0:
                text += "drwxr-xr-x    2 plotter  plotter      4096 Mar  5 10:30 Folder " +
                        std::to_string(i) + "\r\n";
                break;
            case 1:
                // The size is 3 GiB, more than a signed 32-bit integer can hold.
                text += "-rw-r--r--    1 plotter  plotter  3221225472 Nov 23  2019 card_" +
                        std::to_string(i) + ".img\r\n";
                break;
            case 2:
                text += "-rw-r--r--    1 plotter  plotter     81234 Jul 14 08:05 route " +
                        std::to_string(i) + ".gpx\r\n";
                break;
            default:
                text += "lrwxrwxrwx    1 plotter  plotter        12 Jan  1  2024 latest_" +
                        std::to_string(i) + " -> cards/v12\r\n";
                break;
        }
    }
    return text;
}

void ListingParse(benchmark::State& state) {
    const std::string text = Listing();
    std::vector<Orvane::S_FILE_INFO> entries;
    for (auto _ : state) {
        // The vector is reused between rounds and its size must come out at exactly 100,000, so a
        // parser that appended to the old entries would fail in the second round.
        if (!Orvane::ParseListingResponse(text, 2026, entries) ||
            entries.size() != static_cast<std::size_t>(kListingLines)) {
            state.SkipWithError(("listing not read: " + std::to_string(entries.size())).c_str());
        }
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetItemsProcessed(state.iterations() * kListingLines);
}
BENCHMARK(ListingParse)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    Peers peers;
    gPeers = &peers;
    // The servers are started along with peers; when either is not running, both logs are printed
    // and no benchmark runs.
    if (!peers.ftp.Running() || !peers.sftp.Running()) {
        std::fprintf(stderr, "servers did not start:\n%s\n%s\n", peers.ftp.Log().c_str(),
                     peers.sftp.Log().c_str());
        return 1;
    }
    peers.source = peers.local / "source.bin";
    MakeFile(peers.source);
    // Each server has its own root, so the file to fetch is made once in each, besides the local
    // one to send.
    MakeFile(peers.ftp.Root() / "chart.bin");
    MakeFile(peers.sftp.Root() / "chart.bin");
    fs::create_directories(peers.home / ".ssh");
    peers.knownHosts = peers.home / ".ssh/known_hosts";
    // The stream is a temporary, so the line is flushed and the file closed here, before our
    // connection or curl reads it. It lies under .ssh in the folder that becomes HOME, where curl
    // looks for it.
    std::ofstream(peers.knownHosts) << peers.sftp.KnownHostsLine() << "\n";
    ::setenv("HOME", peers.home.path().c_str(), 1);
    bench::PrefixRatioReporter reporter("Ours_", "Curl_", "our time / curl's (read real time)");
    const int result = bench::RunWithReporter(argc, argv, reporter);
    // Cleared before peers is destroyed on return, so the pointer does not outlive what it refers
    // to.
    gPeers = nullptr;
    return result;
}
