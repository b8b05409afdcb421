// Manual tile downloads of the tiles service client from the loopback HTTPS
// tiles service: 300 tiles of 16 KiB and 30 of 1 MiB, from the request to
// its last completion (the area's description, then every file written to
// disk and handed to a scripted install), against the curl command line
// fetching the same description and files into files, five transfers at
// once as our pools run, trusting the same authority, in the same run. Read
// the real-time ratios: curl runs in a child process.
//
// Also: the peak memory of a child that runs one large download, over a
// child that only starts the client (the "idle" figure).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_run_tool.h"
#include "engine/downloads/orv_tiles_manager_private.h"
#include "engine/downloads/tests/support/recording_tiles_owner.h"
#include "engine/downloads/tests/support/scripted_tile_store.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/vmh_transport_settings.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tiles_service_fake.h"

namespace {

namespace fs = std::filesystem;
using Orvane::OrvTilesManagerPrivate;

struct TileSet {
    const char* kind;  // each set under its own kind, so each area lists only it
    int count;
    std::size_t bytes;
};
constexpr TileSet kSmall{"qz2", 300, 16 * 1024};
constexpr TileSet kLarge{"s57", 30, 1024 * 1024};

struct Peers {
    testsupport::TestAuthority authority;
    testsupport::TilesServiceFake service{authority};
    testsupport::TempDir work;
};
Peers* gPeers = nullptr;

std::string TileName(int n) {
    static const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string tail(5, '0');
    for (int i = 4; i >= 0; --i) {
        tail[static_cast<std::size_t>(i)] = digits[n % 36];
        n /= 36;
    }
    return "T08" + tail;
}

void Serve(const TileSet& set) {
    for (int i = 0; i < set.count; ++i) {
        testsupport::FakeTile tile;
        tile.name = TileName(i);
        tile.archive.assign(set.bytes, static_cast<char>('a' + i % 26));
        tile.version = 1;
        gPeers->service.AddTile(set.kind, tile);
    }
}

void Setup() {
    if (gPeers != nullptr) return;
    gPeers = new Peers();
    Serve(kSmall);
    Serve(kLarge);
    vmh::Net::SetTransportSettings({gPeers->authority.pemPath, false});
    auto& settings = Orvane::OrvNetworkSettings::GetInstance();
    settings.SetServerURL(Orvane::SERVICE_MAIN, UNI::String(gPeers->service.MainUrl()));
    settings.SetJWTToken(UNI::String("bench.jwt.token"));
}

// One client, configured, over a scripted store whose installs succeed.
struct Client {
    downloads_fakes::RecordingTilesOwner owner;
    std::shared_ptr<downloads_fakes::ScriptedTileStore> store =
        std::make_shared<downloads_fakes::ScriptedTileStore>();
    testsupport::TempDir dest;
    std::unique_ptr<OrvTilesManagerPrivate> part;

    Client() {
        part = std::make_unique<OrvTilesManagerPrivate>(owner, nullptr, false, true);
        part->SetTileStoreForTests(store);
        Orvane::OrvTilesManager::TMGR_NetworkServers servers;
        servers.addresses[0] = UNI::String(gPeers->service.MainUrl());
        part->Configure(UNI::String("bench"), UNI::String("1"), UNI::String("en"),
                        UNI::String("token"), UNI::String(dest.path().string() + "/"), servers, {1},
                        {100, 1}, Orvane::USER_TYPE_1, UNI::String());
    }
    ~Client() { part.reset(); }

    // The mask of a manual request for the set's kind (S57 also describes
    // charts, of which it has none).
    static std::uint32_t Mask(const TileSet& set) {
        return std::string(set.kind) == "s57" ? 0x25u : 0x0Du;
    }
    bool Download(const TileSet& set) {
        const std::size_t before = owner.Entries().size();
        const std::int32_t id = owner.GetRequestIdentifier();
        Orvane::OrvGeoPoint lowerLeft;
        Orvane::OrvGeoPoint upperRight;
        lowerLeft.FromLatLon(44.0, 12.5);
        upperRight.FromLatLon(44.5, 13.0);
        if (part->RequestAreaTiles(id, lowerLeft, upperRight, Mask(set)).statusCode !=
            Orvane::eREQUEST_OK) {
            return false;
        }
        const bool ended = owner.WaitUntil([&](const std::vector<downloads_fakes::OwnerEntry>& e) {
            for (std::size_t i = before; i < e.size(); ++i) {
                if (e[i].what == "StatusUpdatePrivate" && e[i].requestId == id &&
                    e[i].state == Orvane::DOWNLOAD_ENDED) {
                    return true;
                }
            }
            return false;
        });
        owner.ReleaseRequestIdentifier(id);
        return ended;
    }
};

// curl's config: the description, then every file into its own file.
std::string CurlConfig(const TileSet& set, const fs::path& folder) {
    const fs::path config = gPeers->work.path() / (std::string(set.kind) + ".curl");
    std::ofstream out(config);
    const std::string base = gPeers->service.MainUrl() + "api/v4/tiles/" + set.kind;
    out << "url = \"" << base << "/info/area?LLx=12.5&LLy=44&URx=13&URy=44.5\"\n"
        << "output = \"" << (folder / "area.json").string() << "\"\n";
    for (int i = 0; i < set.count; ++i) {
        out << "url = \"" << base << "/download/" << TileName(i) << "?dtype=manual\"\n"
            << "output = \"" << (folder / (TileName(i) + ".zip")).string() << "\"\n";
    }
    return config.string();
}

bool Curl(const TileSet& set, const fs::path& folder) {
    return bench::RunTool({"curl", "--silent", "--no-progress-meter", "--fail", "--parallel",
                           "--parallel-max", "5", "--cacert", gPeers->authority.pemPath, "--header",
                           "Authorization: Bearer bench.jwt.token", "--config",
                           CurlConfig(set, folder)});
}

void Run(benchmark::State& state, const TileSet& set, bool ours) {
    Setup();
    std::unique_ptr<Client> client;
    if (ours) client = std::make_unique<Client>();
    const fs::path folder = gPeers->work.path() / "curl";
    for (auto _ : state) {
        bool done = false;
        if (ours) {
            done = client->Download(set);
        } else {
            fs::create_directories(folder);
            done = Curl(set, folder);
        }
        state.PauseTiming();
        if (!done) state.SkipWithError("download failed");
        std::error_code error;
        fs::remove_all(folder, error);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * set.count * set.bytes));
}

void Ours_Small(benchmark::State& s) { Run(s, kSmall, true); }
void Curl_Small(benchmark::State& s) { Run(s, kSmall, false); }
void Ours_Large(benchmark::State& s) { Run(s, kLarge, true); }
void Curl_Large(benchmark::State& s) { Run(s, kLarge, false); }

// Peak memory of one large download in a child, over an idle client.
void Memory_LargeOverIdle(benchmark::State& state) {
    Setup();
    long idle = 0;
    long busy = 0;
    for (auto _ : state) {
        idle = bench::ChildPeakKiB([] {
            Client client;
            return true;
        });
        busy = bench::ChildPeakKiB([] {
            Client client;
            return client.Download(kLarge);
        });
    }
    if (idle < 0 || busy < 0) state.SkipWithError("child failed");
    state.counters["idle_KiB"] = static_cast<double>(idle);
    state.counters["busy_KiB"] = static_cast<double>(busy);
    state.counters["over_idle_KiB"] = static_cast<double>(busy - idle);
}

// Ours then curl's, alternating sets, so that a change of the machine's load
// falls on both sides of a pair alike.
BENCHMARK(Ours_Small)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(Curl_Small)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(Ours_Large)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(Curl_Large)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(Memory_LargeOverIdle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
